import type { DirEntry } from "../../../platform/files";
import { localFileUrl } from "../../../platform/files";
import { formatSize } from "../../../platform/format";
import { useFilesText } from "../hooks/useFilesText";
import type { PreviewText } from "../hooks/usePreviewText";
import { formatModified } from "../model/display";
import { kindOf } from "../model/kinds";
import { previewMode } from "../model/previewMode";
import { KindIcon } from "./KindIcon";
import { PdfPreview } from "./PdfPreview";
import { Icon } from "../../../kit/Icon";

interface PreviewPaneProps {
  entry: DirEntry;
  preview: PreviewText;
  onClose(): void;
  onOpen(): void;
  onReveal(): void;
  onAsk(): void;
}

function PreviewBody({ entry, preview }: { entry: DirEntry; preview: PreviewText }) {
  const text = useFilesText();
  const mode = previewMode(entry);
  if (mode === "image") return <img className="preview__image" src={localFileUrl(entry.path)} alt={entry.name} />;
  if (mode === "pdf") return <PdfPreview path={entry.path} title={entry.name} />;
  if (mode === "none") {
    return (
      <p className="preview__note">
        {text("files.preview.cantPreviewPre")} <b>{entry.ext === "" ? "?" : `.${entry.ext}`}</b> {text("files.preview.cantPreviewMid")}{" "}
        <b>{text("files.open")}</b> {text("files.preview.cantPreviewPost")}
      </p>
    );
  }
  if (preview.reading) return <p className="preview__note">{text("files.reading")}</p>;
  if (preview.text.trim() === "") return <p className="preview__note">{text("files.preview.noText")}</p>;
  return <pre className="preview__text">{preview.text}</pre>;
}

/** Quick look at one file, with its actions. */
export function PreviewPane({ entry, preview, onClose, onOpen, onReveal, onAsk }: PreviewPaneProps) {
  const text = useFilesText();
  return (
    <section className="preview" aria-label={entry.name}>
      <header className="preview__head">
        <KindIcon kind={kindOf(entry)} size={18} />
        <div className="preview__titles">
          <div className="preview__name" title={entry.name}>
            {entry.name}
          </div>
          <div className="preview__meta">
            {formatSize(entry.size)} · {formatModified(entry.modified)}
          </div>
        </div>
        <button type="button" className="iconbtn" title={text("files.preview.close")} aria-label={text("files.preview.close")} onClick={onClose}>
          <Icon name="close" size={15} />
        </button>
      </header>
      <div className="preview__body">
        <PreviewBody entry={entry} preview={preview} />
      </div>
      <footer className="preview__actions">
        <button type="button" className="tool-btn" onClick={onOpen}>
          <Icon name="external" size={14} />
          {text("files.open")}
        </button>
        <button type="button" className="tool-btn" onClick={onReveal}>
          <Icon name="reveal" size={14} />
          {text("files.finder")}
        </button>
        <button type="button" className="tool-btn tool-btn--accent" onClick={onAsk}>
          <Icon name="sparkle" size={14} />
          {text("files.askAI")}
        </button>
      </footer>
    </section>
  );
}
