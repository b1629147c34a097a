import { useEffect, useRef } from "react";
import { estimateTokens, formatTokenCount } from "../../../cloud/tokenCounts";
import { Icon } from "../../../kit/Icon";
import type { DirEntry } from "../../../platform/files";
import { useFilesText } from "../hooks/useFilesText";
import { MessageBubble } from "./components/MessageBubble";
import type { DocumentAssistant, FolderScope } from "./hooks/useDocumentAssistant";
import type { AssistantMessage } from "./model/threads";
import { GENERAL_THREAD } from "./model/threads";
import "../../../kit/kit.css";
import "./assistant.css";

const NO_MESSAGES: readonly AssistantMessage[] = [];

interface AssistantPanelProps {
  assistant: DocumentAssistant;
  previewed: DirEntry | null;
  scope: FolderScope;
  /** Characters of the text the preview pane shows. */
  previewChars: number;
}

/** The document assistant under the preview: the shown thread, the question field and its estimate. */
export function AssistantPanel({ assistant, previewed, scope, previewChars }: AssistantPanelProps) {
  const text = useFilesText();
  const thread = assistant.threads[previewed?.path ?? GENERAL_THREAD] ?? NO_MESSAGES;
  const { draft, setDraft } = assistant.draft;
  const list = useRef<HTMLDivElement>(null);

  // Only the thread's own box scrolls to its end: nothing around it moves.
  useEffect(() => {
    if (list.current) list.current.scrollTop = list.current.scrollHeight;
  }, [thread]);

  const historyChars = thread.reduce((sum, message) => sum + message.text.length, 0);
  const estimate = estimateTokens({ historyChars, inputChars: draft.length, contextChars: previewChars });
  const send = () => assistant.submit(previewed, scope);

  return (
    <section className="assistant" aria-label={text("files.ai.title")} data-conversing={thread.length > 0}>
      <header className="assistant__head">
        <Icon name="sparkle" size={15} />
        <b>{text("files.ai.title")}</b>
        <span className="assistant__sub">· {text("files.ai.subtitle")}</span>
      </header>
      <div ref={list} className="assistant__thread" aria-live="polite">
        {thread.length === 0 ? (
          <div className="ai-msg ai-msg--assistant ai-msg--intro">
            <div className="ai-msg__text">
              {text("files.ai.introPre")} <b>{text("files.askAI")}</b>
              {text("files.ai.introPost")}
            </div>
          </div>
        ) : (
          thread.map((message) => <MessageBubble key={message.id} message={message} />)
        )}
      </div>
      <div className="assistant__input">
        <textarea
          className="kit-bare-input"
          ref={assistant.inputRef}
          rows={2}
          value={draft}
          placeholder={text("files.ai.placeholder")}
          aria-label={text("files.ai.placeholder")}
          disabled={assistant.running}
          onChange={(event) => setDraft(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter" && !event.shiftKey) {
              event.preventDefault();
              send();
            }
          }}
        />
        <button
          type="button"
          className="assistant__send"
          title={text("files.send")}
          aria-label={text("files.send")}
          disabled={assistant.running}
          onClick={send}
        >
          <Icon name="send" size={15} />
        </button>
      </div>
      <div className="assistant__est">
        {text("files.ai.est")} ~{formatTokenCount(estimate)} {text("files.ai.tokensUnit")}
      </div>
    </section>
  );
}
