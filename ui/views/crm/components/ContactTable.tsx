import type { KeyboardEvent } from "react";
import { useCallback, useMemo } from "react";
import type { DataColumn } from "../../../kit/DataTable";
import { DataTable } from "../../../kit/DataTable";
import type { CrmText } from "../hooks/useCrmText";
import type { Contact } from "../model/types";
import { Avatar } from "./Avatar";
import { StageTag } from "./StageTag";

interface ContactTableProps {
  contacts: readonly Contact[];
  selectedId: string | null;
  /** A contact to bring into view, focused (opened from the search palette). */
  reveal?: { id: string } | null;
  loading: boolean;
  text: CrmText;
  onSelect(id: string): void;
  onOpen(id: string): void;
  onDelete(id: string): void;
  onEdit(id: string): void;
}

const rowId = (contact: Contact) => contact.id;

/** The contact list: virtual rows, arrows move the selection, Enter opens, Delete and F2 act on the row. */
export function ContactTable({ contacts, selectedId, loading, text, onSelect, onOpen, onDelete, onEdit, reveal = null }: ContactTableProps) {
  const columns = useMemo<DataColumn<Contact>[]>(
    () => [
      {
        id: "name",
        header: text("crm.list.colName"),
        cell: (contact) => (
          <span className="crm-row">
            <Avatar contact={contact} size="sm" />
            <span className="crm-row__text">
              <span className="crm-row__name">{contact.name}</span>
              <span className="crm-row__co">{contact.co || "—"}</span>
            </span>
          </span>
        ),
      },
      { id: "stage", header: text("crm.list.colStage"), width: 96, minWidth: 80, resizable: false, cell: (contact) => <StageTag stage={contact.deal} text={text} /> },
    ],
    [text],
  );
  const selection = useMemo(() => new Set(selectedId === null ? [] : [selectedId]), [selectedId]);
  const onSelectionChange = useCallback(
    (next: ReadonlySet<string>) => {
      // One contact is shown at a time: the newest pick wins.
      const picked = [...next].find((id) => id !== selectedId) ?? [...next][0];
      if (picked !== undefined) onSelect(picked);
    },
    [onSelect, selectedId],
  );
  const onKeyDown = useCallback(
    (event: KeyboardEvent<HTMLDivElement>, focused: Contact | null) => {
      if (focused === null) return;
      if (event.key === "Delete") onDelete(focused.id);
      else if (event.key === "F2") onEdit(focused.id);
      else if ((event.ctrlKey || event.metaKey) && (event.key === "a" || event.key === "A")) {
        // One contact at a time: select-all has no meaning here.
      } else return;
      event.preventDefault();
    },
    [onDelete, onEdit],
  );
  return (
    <DataTable
      className="crm-table"
      rows={contacts}
      columns={columns}
      getRowId={rowId}
      label={text("crm.list.label")}
      rowHeight={48}
      selection={selection}
      onSelectionChange={onSelectionChange}
      onOpen={(contact) => onOpen(contact.id)}
      onKeyDown={onKeyDown}
      reveal={reveal}
      empty={<p className="crm-muted">{loading ? text("crm.list.loading") : text("crm.list.empty")}</p>}
      rowAttributes={(contact) => ({ "data-contact": contact.id })}
    />
  );
}
