import type { ReactNode } from "react";
import { useEffect } from "react";
import { Button } from "../../../kit/Button";
import { Icon } from "../../../kit/Icon";
import type { IconName } from "../../../kit/Icon";
import type { RailCounts } from "../model/mailbox";
import { LABEL_COLORS } from "../model/samples";
import type { FolderKey, Label } from "../model/types";
import { FOLDERS } from "../model/types";
import type { EmailText } from "../hooks/useEmailText";

const FOLDER_ICONS: Readonly<Record<FolderKey, IconName>> = {
  inbox: "mail",
  sent: "send",
  drafts: "pencil",
  scheduled: "list",
  spam: "info",
  archive: "folder",
  starred: "sparkle",
};

export interface LabelEditing {
  /** The label being renamed, or "new". */
  target: string;
  text: string;
  color: string;
}

export interface MailRailProps {
  folder: FolderKey;
  labelView: string | null;
  counts: RailCounts;
  labels: readonly Label[];
  editing: LabelEditing | null;
  text: EmailText;
  account: ReactNode;
  onFolder(folder: FolderKey): void;
  onLabel(id: string): void;
  onCompose(): void;
  onEdit(editing: LabelEditing | null): void;
  onSaveLabel(): void;
  onDeleteLabel(label: Label): void;
}

function LabelEditor({ editing, text, onEdit, onSave }: { editing: LabelEditing; text: EmailText; onEdit(editing: LabelEditing | null): void; onSave(): void }) {
  const creating = editing.target === "new";
  return (
    <div className="email-labeledit" onMouseDown={(event) => event.stopPropagation()}>
      <div className="email-labeledit__swatches" role="radiogroup" aria-label={text("email.labels.chooseColor")}>
        {LABEL_COLORS.map((color) => (
          <button
            key={color}
            type="button"
            role="radio"
            aria-checked={editing.color === color}
            aria-label={color.replace(/^var\(--(\w+)\)$/, "$1")}
            title={text("email.labels.chooseColor")}
            className={`email-swatch${editing.color === color ? " email-swatch--on" : ""}`}
            style={{ background: color }}
            onClick={() => onEdit({ ...editing, color })}
          />
        ))}
      </div>
      <input
        className="kit-textbox email-input"
        autoFocus
        aria-label={creating ? text("email.labels.newPlaceholder") : text("email.labels.namePlaceholder")}
        placeholder={creating ? text("email.labels.newPlaceholder") : text("email.labels.namePlaceholder")}
        value={editing.text}
        onChange={(event) => onEdit({ ...editing, text: event.target.value })}
        onKeyDown={(event) => {
          if (event.key === "Enter") onSave();
          if (event.key === "Escape") {
            event.stopPropagation();
            onEdit(null);
          }
        }}
      />
      <div className="email-labeledit__buttons">
        <Button size="sm" onClick={() => onEdit(null)}>
          {text("email.action.cancel")}
        </Button>
        <Button size="sm" variant="accent" onClick={onSave}>
          {creating ? text("email.action.create") : text("email.action.save")}
        </Button>
      </div>
    </div>
  );
}

/** Folders, labels and the account block. */
export function MailRail({ folder, labelView, counts, labels, editing, text, account, onFolder, onLabel, onCompose, onEdit, onSaveLabel, onDeleteLabel }: MailRailProps) {
  // A press anywhere outside the open label editor closes it.
  const editorOpen = editing !== null;
  useEffect(() => {
    if (!editorOpen) return;
    const close = () => onEdit(null);
    document.addEventListener("mousedown", close);
    return () => document.removeEventListener("mousedown", close);
  }, [editorOpen, onEdit]);
  return (
    <nav className="email-rail" aria-label={text("email.rail.title")}>
      <Button variant="accent" icon="plus" className="email-rail__compose" onClick={onCompose}>
        {text("email.rail.compose")}
      </Button>
      <ul className="email-rail__list">
        {FOLDERS.map((key) => {
          const count = key === "scheduled" ? 0 : counts.folders[key];
          const active = labelView === null && folder === key;
          return (
            <li key={key}>
              <button
                type="button"
                className={`email-rail__item${active ? " email-rail__item--active" : ""}`}
                aria-current={active ? "page" : undefined}
                data-folder={key}
                onClick={() => onFolder(key)}
              >
                <Icon name={FOLDER_ICONS[key]} size={14} />
                <span className="email-rail__name">{text(`email.folder.${key}`)}</span>
                {count > 0 && <span className={`email-count${key === "inbox" ? " email-count--hot" : ""}`}>{count}</span>}
              </button>
            </li>
          );
        })}
      </ul>
      <div className="kit-section-label email-rail__section">
        <span>{text("email.labels.title")}</span>
        <button type="button" className="kit-icon-button email-icon-button" title={text("email.labels.create")} aria-label={text("email.labels.create")} onClick={() => onEdit({ target: "new", text: "", color: LABEL_COLORS[labels.length % LABEL_COLORS.length] })}>
          <Icon name="plus" size={13} />
        </button>
      </div>
      {editing?.target === "new" && <LabelEditor editing={editing} text={text} onEdit={onEdit} onSave={onSaveLabel} />}
      <ul className="email-rail__list email-rail__labels">
        {labels.map((label) => {
          const count = counts.labels[label.id] ?? 0;
          const active = labelView === label.id;
          if (editing?.target === label.id)
            return (
              <li key={label.id}>
                <LabelEditor editing={editing} text={text} onEdit={onEdit} onSave={onSaveLabel} />
              </li>
            );
          return (
            <li key={label.id} className="email-rail__label">
              <button type="button" className={`email-rail__item${active ? " email-rail__item--active" : ""}`} aria-current={active ? "page" : undefined} data-label={label.id} onClick={() => onLabel(label.id)}>
                <span className="email-dot" style={{ background: label.color }} />
                <span className="email-rail__name">{label.text}</span>
                {count > 0 && <span className="email-count">{count}</span>}
              </button>
              <span className="email-rail__tools">
                <button type="button" className="kit-icon-button email-icon-button" title={text("email.labels.rename")} aria-label={`${text("email.labels.rename")}: ${label.text}`} onClick={() => onEdit({ target: label.id, text: label.text, color: label.color })}>
                  <Icon name="pencil" size={12} />
                </button>
                <button type="button" className="kit-icon-button email-icon-button" title={text("email.labels.deleteTitle")} aria-label={`${text("email.labels.deleteTitle")}: ${label.text}`} onClick={() => onDeleteLabel(label)}>
                  <Icon name="trash" size={12} />
                </button>
              </span>
            </li>
          );
        })}
      </ul>
      <div className="email-rail__foot">{account}</div>
    </nav>
  );
}
