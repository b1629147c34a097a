import { useEffect, useRef, useState } from "react";
import { DialogActions } from "../../../kit/DialogActions";
import { Dialog } from "../../../kit/Dialog";
import { Icon } from "../../../kit/Icon";
import { pickFile } from "../../../platform/dialogs";
import { isReadFailureText, listDir, readTextFile } from "../../../platform/files";
import { formatSize } from "../../../platform/format";
import { isDesktop } from "../../../platform/host";
import { parentDir } from "../../../platform/paths";
import type { CrmTextKey } from "../dictionary";
import type { CrmText } from "../hooks/useCrmText";
import type { CsvColumn, DetectedColumn, ImportResult } from "../model/csvFormat";
import { importContacts } from "../model/csvFormat";
import { IMPORT_LIMIT_BYTES, refusalOf } from "../model/importFile";
import type { Contact } from "../model/types";

interface ImportDialogProps {
  text: CrmText;
  /** Stores the contacts; false when the store refused them (locked). */
  onImported(contacts: readonly Contact[]): boolean;
  onClose(): void;
}

const CLOSE_AFTER_MS = 1200;

/** The picked file as text, or why it cannot be imported. */
type Picked = { text: string } | { refusal: "tooLarge"; size: number } | { refusal: "readErr" } | null;

async function pickOnDesktop(): Promise<Picked> {
  const path = await pickFile([{ name: "CSV", extensions: ["csv", "txt"] }]);
  if (path === null) return null;
  // The size comes from the folder listing, so a huge file is refused before a byte of it is read.
  const entry = (await listDir(parentDir(path), true)).find((item) => item.path === path);
  const size = entry?.size ?? null;
  if (refusalOf(size) === "tooLarge") return { refusal: "tooLarge", size: size ?? 0 };
  const text = await readTextFile(path, IMPORT_LIMIT_BYTES + 1);
  if (isReadFailureText(text) || refusalOf(size, text) === "notText") return { refusal: "readErr" };
  if (new TextEncoder().encode(text).length > IMPORT_LIMIT_BYTES) return { refusal: "tooLarge", size: size ?? IMPORT_LIMIT_BYTES + 1 };
  return { text };
}

const COLUMN_LABEL: Readonly<Record<CsvColumn, `crm.import.col.${CsvColumn}`>> = {
  name: "crm.import.col.name",
  company: "crm.import.col.company",
  title: "crm.import.col.title",
  phone: "crm.import.col.phone",
  email: "crm.import.col.email",
  stage: "crm.import.col.stage",
  source: "crm.import.col.source",
  region: "crm.import.col.region",
  tags: "crm.import.col.tags",
  notes: "crm.import.col.notes",
};

/**
 * What the dialog says about an import; a count of one reads in the singular. With nothing
 * imported it says only that (and which lines were malformed): the other counts describe an
 * import that did not happen.
 */
export function importMessage(result: ImportResult, text: CrmText): { message: string; clean: boolean } {
  if (result.error === "empty") return { message: text("crm.import.msg.empty"), clean: false };
  if (result.error === "noName") return { message: text("crm.import.msg.noName"), clean: false };
  if (result.error === "badQuote") return { message: text("crm.import.msg.badQuote", { line: result.errorLine ?? 0 }), clean: false };
  const n = (count: number) => count.toLocaleString("en-US");
  const imported = result.contacts.length > 0;
  const counted = (count: number, one: CrmTextKey, many: CrmTextKey) => (count === 1 ? text(one) : text(many, { n: n(count) }));
  const parts: string[] = [imported ? counted(result.contacts.length, "crm.import.msg.done.one", "crm.import.msg.done") : text("crm.import.msg.noRows")];
  if (imported && result.skipped > 0) parts.push(counted(result.skipped, "crm.import.msg.skipRows.one", "crm.import.msg.skipRows"));
  if (result.malformedLines.length > 0) {
    const lines = result.malformedLines.slice(0, 10).join(", ") + (result.malformedLines.length > 10 ? ", …" : "");
    const count = result.malformedLines.length;
    parts.push(count === 1 ? text("crm.import.msg.malformed.one", { lines }) : text("crm.import.msg.malformed", { n: n(count), lines }));
  }
  if (imported && result.unknownStage > 0) parts.push(counted(result.unknownStage, "crm.import.msg.badStage.one", "crm.import.msg.badStage"));
  if (imported && result.ignored.length > 0)
    parts.push(`${counted(result.ignored.length, "crm.import.msg.ignoredCols.one", "crm.import.msg.ignoredCols")} ${result.ignored.join(", ")}`);
  return { message: parts.join(" "), clean: parts.length === 1 && imported };
}

/** Import contacts from a CSV file: pick, detect the columns, report, store in one change. */
export function ImportDialog({ text, onImported, onClose }: ImportDialogProps) {
  const [message, setMessage] = useState<{ text: string; error: boolean } | null>(null);
  const [columns, setColumns] = useState<DetectedColumn[]>([]);
  const [busy, setBusy] = useState(false);
  const input = useRef<HTMLInputElement>(null);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(closeTimer.current), []);

  const take = (picked: Picked) => {
    if (picked === null) return;
    setColumns([]);
    if ("refusal" in picked) {
      setMessage({
        text: picked.refusal === "tooLarge" ? text("crm.import.msg.tooLarge", { size: formatSize(picked.size) }) : text("crm.import.msg.readErr"),
        error: true,
      });
      return;
    }
    const result = importContacts(picked.text, new Date());
    setColumns(result.columns);
    const { message: said, clean } = importMessage(result, text);
    if (result.error !== null || result.contacts.length === 0) {
      setMessage({ text: said, error: true });
      return;
    }
    if (!onImported(result.contacts)) return;
    setMessage({ text: said, error: false });
    if (clean) closeTimer.current = setTimeout(onClose, CLOSE_AFTER_MS);
  };

  const choose = async () => {
    if (!isDesktop) {
      input.current?.click();
      return;
    }
    setBusy(true);
    try {
      take(await pickOnDesktop());
    } finally {
      setBusy(false);
    }
  };

  return (
    <Dialog
      title={text("crm.import.title")}
      description={text("crm.import.sub")}
      onDismiss={onClose}
      closeLabel={text("crm.btn.close")}
      width={520}
      className="crm-modal"
      testId="crm-import"
      actions={
        <DialogActions
          cancelLabel={text("crm.btn.close")}
          onCancel={onClose}
          confirmLabel={text("crm.import.chooseFile")}
          confirmIcon="download"
          onConfirm={() => void choose()}
          confirmDisabled={busy}
        />
      }
    >
      <button type="button" className="crm-drop" disabled={busy} onClick={() => void choose()}>
        <Icon name="sheet" size={22} />
        <span>
          {text("crm.import.dropPre")}
          <u>{text("crm.import.dropLink")}</u>
        </span>
        <span className="crm-muted">{busy ? text("crm.import.reading") : text("crm.import.hint")}</span>
      </button>
      <input
        ref={input}
        type="file"
        accept=".csv,text/csv"
        hidden
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = "";
          if (file === undefined) return;
          if (refusalOf(file.size) === "tooLarge") {
            take({ refusal: "tooLarge", size: file.size });
            return;
          }
          void file.text().then(
            (content) => take(refusalOf(file.size, content) === null ? { text: content } : { refusal: "readErr" }),
            () => take({ refusal: "readErr" }),
          );
        }}
      />
      {message !== null && (
        <p className={message.error ? "crm-error" : "crm-ok"} role="status" data-testid="crm-import-message">
          {message.text}
        </p>
      )}
      {columns.some((column) => column.found) && (
        <div className="crm-mapping">
          <h3 className="crm-section__title">{text("crm.import.detected")}</h3>
          <dl>
            {columns.map((column) => (
              <div key={column.field} className="crm-mapping__row">
                <dt>{column.found ? column.header : <i>{text("crm.import.notFound")}</i>}</dt>
                <dd>→ {text(COLUMN_LABEL[column.field])}</dd>
              </div>
            ))}
          </dl>
        </div>
      )}
      <p className="crm-muted">{text("crm.import.footNote")}</p>
    </Dialog>
  );
}
