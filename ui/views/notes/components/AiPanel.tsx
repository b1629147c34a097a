import { memo } from "react";
import { Button } from "../../../kit/Button";
import { Icon } from "../../../kit/Icon";
import { TypingIndicator } from "../../../cloud/TypingIndicator";
import { useLang } from "../../../shell/useLang";
import type { AiPanel as Panel } from "../hooks/useNotes";
import type { NotesText } from "../hooks/useNotesText";
import type { NoteAiKind } from "../model/notes";

interface AiPanelProps {
  panel: Panel;
  text: NotesText;
  /** The note's body is blank: there is nothing to ask about. */
  blank: boolean;
  onRun(kind: NoteAiKind): void;
}

/** Under the editor: the two AI actions and the output box with the last result; a key typed in the note draws it again only when the body turns blank or back. */
export const AiPanel = memo(function AiPanel({ panel, text, blank, onRun }: AiPanelProps) {
  const { locale } = useLang();
  const shown = panel.text !== "" || panel.error !== null || panel.streaming;
  const disabled = panel.streaming || blank;
  const running = (kind: NoteAiKind) => panel.streaming && panel.kind === kind;
  const tokens = new Intl.NumberFormat(locale === "vi" ? "vi-VN" : "en-US").format(panel.tokens);
  return (
    <section className="notes-ai" aria-label={text("notes.ai.assistant")}>
      <div className="notes-ai__head">
        <Icon name="sparkle" size={14} />
        <h3 className="notes-ai__title">{text("notes.ai.assistant")}</h3>
        <span className="kit-accent-badge notes-ai__badge">{text("notes.ai.cloud")}</span>
        <div className="notes-ai__actions">
          <Button size="sm" className="notes-ai__summarize" disabled={disabled} onClick={() => onRun("summary")}>
            {running("summary") ? <TypingIndicator label={text("notes.ai.summarizing")} /> : text("notes.ai.summarize")}
          </Button>
          <Button size="sm" className="notes-ai__action-items" disabled={disabled} onClick={() => onRun("actions")}>
            {running("actions") ? <TypingIndicator label={text("notes.ai.working")} /> : text("notes.ai.actions")}
          </Button>
        </div>
      </div>
      {shown && (
        <div className="notes-ai__out" data-kind={panel.kind}>
          <p className="notes-ai__label">{text(panel.kind === "actions" ? "notes.ai.label.actions" : "notes.ai.label.summary")}</p>
          {panel.error !== null ? (
            <p className="notes-ai__error" role="alert">
              {panel.error}
            </p>
          ) : (
            <div className="notes-ai__text">
              {panel.text}
              {panel.streaming && <TypingIndicator label={text("notes.ai.thinking")} />}
            </div>
          )}
          {!panel.streaming && panel.error === null && panel.tokens > 0 && (
            <p className="notes-ai__cost">
              <Icon name="check" size={12} />
              {text("notes.ai.cost.pre")}
              {tokens}
              {text("notes.ai.cost.post")}
            </p>
          )}
        </div>
      )}
    </section>
  );
});
