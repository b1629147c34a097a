import { Button } from "../../../kit/Button";
import { Icon } from "../../../kit/Icon";
import type { ComposerContent } from "../model/compose";
import type { EmailText } from "../hooks/useEmailText";

export interface ComposerProps {
  content: ComposerContent;
  editingDraft: boolean;
  from: string | null;
  signature: string;
  aiOpen: boolean;
  aiRequest: string;
  aiWriting: boolean;
  text: EmailText;
  onChange(content: ComposerContent): void;
  onSignature(value: string): void;
  onSignatureDone(): void;
  onAttach(): void;
  onRemoveFile(path: string): void;
  onSaveDraft(): void;
  onToggleAi(): void;
  onAiRequest(value: string): void;
  onAiWrite(): void;
  onSend(): void;
  onClose(): void;
}

/** The composer over the reading pane: To, subject, body, local attachments, signature and the AI writer. */
export function Composer(props: ComposerProps) {
  const { content, text, onChange } = props;
  const set = (patch: Partial<ComposerContent>) => onChange({ ...content, ...patch });
  const count = content.attachments.length;
  const title = props.editingDraft ? text("email.cmp.editDraft") : text("email.cmp.newMessage");
  return (
    // A press on the backdrop, as anywhere outside the composer, is handled by the view.
    <div className="email-composer__backdrop">
      <section className="email-composer" role="dialog" aria-label={title}>
        <header className="email-composer__head">
          <span className="email-composer__title">{title}</span>
          <button type="button" className="kit-icon-button email-icon-button" aria-label={text("email.action.close")} title={text("email.action.close")} onClick={props.onClose}>
            <Icon name="close" size={14} />
          </button>
        </header>
        <div className="email-composer__fields">
          <div className="email-composer__row">
            <span className="email-composer__key">{text("email.cmp.from")}</span>
            <span className={props.from === null ? "email-muted" : ""}>{props.from ?? text("email.cmp.noAccount")}</span>
          </div>
          <label className="email-composer__row">
            <span className="email-composer__key">{text("email.cmp.to")}</span>
            <input className="email-composer__input" value={content.to} placeholder={text("email.cmp.toPlaceholder")} onChange={(event) => set({ to: event.target.value })} />
          </label>
          <label className="email-composer__row">
            <span className="email-composer__key">{text("email.cmp.subject")}</span>
            <input className="email-composer__input" value={content.subj} placeholder={text("email.cmp.subjectPlaceholder")} onChange={(event) => set({ subj: event.target.value })} />
          </label>
          {props.aiOpen && (
            <div className="email-composer__ai">
              <span className="email-muted">{text("email.cmp.aiGist")}</span>
              <div className="email-composer__ai-row">
                <input
                  className="kit-textbox email-input"
                  aria-label={text("email.cmp.askAi")}
                  value={props.aiRequest}
                  disabled={props.aiWriting}
                  placeholder={text("email.cmp.aiPromptPlaceholder")}
                  onChange={(event) => props.onAiRequest(event.target.value)}
                  onKeyDown={(event) => {
                    if (event.key === "Enter") {
                      event.preventDefault();
                      props.onAiWrite();
                    }
                  }}
                />
                <Button size="sm" variant="accent" icon="sparkle" onClick={props.onAiWrite} disabled={props.aiWriting}>
                  {props.aiWriting ? text("email.cmp.aiWriting") : text("email.cmp.aiWriteDraft")}
                </Button>
              </div>
              <span className="email-note">{props.aiWriting ? text("email.cmp.aiWritingCost") : text("email.cmp.aiCost")}</span>
            </div>
          )}
          <textarea
            className="email-composer__body"
            aria-label={text("email.cmp.body")}
            value={content.body}
            placeholder={text("email.cmp.bodyPlaceholder")}
            onChange={(event) => set({ body: event.target.value })}
          />
          {count > 0 && (
            <div className="email-composer__files">
              {content.attachments.map((file) => (
                <span key={file.path} className="email-file email-file--chip" title={file.path}>
                  <Icon name="clip" size={12} />
                  <span className="kit-ellipsis email-file__name">{file.name}</span>
                  <button type="button" className="kit-icon-button email-icon-button" aria-label={`${text("email.cmp.removeAtt")}: ${file.name}`} title={text("email.cmp.removeAtt")} onClick={() => props.onRemoveFile(file.path)}>
                    <Icon name="close" size={11} />
                  </button>
                </span>
              ))}
              <span className="email-note">{text("email.cmp.attNote")}</span>
            </div>
          )}
          <label className="email-composer__sig">
            <span className="email-composer__key">{text("email.cmp.signature")}</span>
            <textarea
              className="kit-textbox email-input"
              rows={2}
              value={props.signature}
              placeholder={text("email.cmp.signaturePlaceholder")}
              onChange={(event) => props.onSignature(event.target.value)}
              onBlur={props.onSignatureDone}
            />
          </label>
        </div>
        <footer className="email-composer__foot">
          <Button size="sm" icon="clip" title={text("email.cmp.attachTitle")} onClick={props.onAttach}>
            {count > 0 ? `${text("email.cmp.attach")} (${count})` : text("email.cmp.attach")}
          </Button>
          <Button size="sm" title={text("email.cmp.saveDraftTitle")} onClick={props.onSaveDraft}>
            {text("email.cmp.saveDraft")}
          </Button>
          <Button size="sm" icon="sparkle" aria-pressed={props.aiOpen} onClick={props.onToggleAi}>
            {text("email.cmp.askAi")}
          </Button>
          <span className="email-spacer" />
          <Button size="sm" variant="accent" icon="send" onClick={props.onSend}>
            {text("email.cmp.send")}
          </Button>
        </footer>
      </section>
    </div>
  );
}
