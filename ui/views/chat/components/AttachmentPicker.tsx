import { useEffect, useState } from "react";
import { isReadableExt } from "../../../documents/extractDocumentText";
import type { DirEntry } from "../../../platform/files";
import { formatSize } from "../../../platform/format";
import { containsIgnoringCase } from "../../../search/fold";
import type { ChatText } from "../hooks/useChatText";
import type { WorkspaceDocuments } from "../hooks/useWorkspaceDocuments";
import { Icon } from "../../../kit/Icon";
import { SearchInput } from "../../../kit/SearchInput";

export interface AttachmentPickerProps {
  text: ChatText;
  /** Held by the composer, so reopening the picker while a listing runs starts no second one. */
  workspace: WorkspaceDocuments;
  onPick(entry: DirEntry): void;
}

/** The workspace folder's files to attach to the next question. */
export function AttachmentPicker({ text, workspace, onPick }: AttachmentPickerProps) {
  const [search, setSearch] = useState("");
  const { load } = workspace;
  useEffect(load, [load]);

  const named = containsIgnoringCase(search.trim());
  const matching = workspace.documents.filter((doc) => named(doc.name));
  let empty: string | null = null;
  if (workspace.loading) empty = text("chat.attach.loading");
  else if (workspace.documents.length === 0) empty = text("chat.attach.none");
  else if (matching.length === 0) empty = text("chat.attach.noMatch");

  return (
    <div className="chat-picker" role="dialog" aria-label={text("chat.attach.header")}>
      <p className="chat-picker__head">{text("chat.attach.header")}</p>
      <SearchInput value={search} onValueChange={setSearch} label={text("chat.attach.search")} className="chat-picker__search" autoFocus />
      {empty !== null ? (
        <p className="chat-picker__empty">{empty}</p>
      ) : (
        <ul className="chat-picker__list">
          {matching.map((doc) => (
            <li key={doc.path}>
              <button type="button" className="chat-picker__row" onClick={() => onPick(doc)}>
                <Icon name="document" size={14} />
                <span className="chat-picker__name">{doc.name}</span>
                <span className="chat-picker__meta">
                  {formatSize(doc.size)}
                  {!isReadableExt(doc.ext) && text("chat.attach.cannotRead")}
                </span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
