import { useRef } from "react";
import { saveTextAs } from "../../../platform/dialogs";
import { useFlash } from "../hooks/useFlash";
import type { ChatText } from "../hooks/useChatText";
import { conversationMarkdown, exportFileName } from "../model/markdownExport";
import type { AssistantMessage, ChatThread } from "../model/types";
import { Icon } from "../../../kit/Icon";

const CONFIRM_MS = 1400;

export interface MessageActionsProps {
  message: AssistantMessage;
  thread: ChatThread;
  text: ChatText;
  running: boolean;
  onRegenerate(): void;
}

/** Copy, regenerate or retry, and export under a finished answer. */
export function MessageActions({ message, thread, text, running, onRegenerate }: MessageActionsProps) {
  const [copied, flashCopied] = useFlash(CONFIRM_MS);
  const [exported, flashExported] = useFlash(CONFIRM_MS);
  const exporting = useRef(false);

  const copy = () => {
    void navigator.clipboard
      ?.writeText(message.text)
      .then(flashCopied)
      .catch(() => undefined);
  };

  const exportMarkdown = async () => {
    if (exporting.current || thread.messages.length === 0) return;
    exporting.current = true;
    try {
      const labels = {
        you: text("chat.export.you"),
        assistant: text("chat.export.assistant"),
        attached: text("chat.export.attached"),
        noText: text("chat.export.noText"),
        noContent: text("chat.export.noContent"),
      };
      const path = await saveTextAs(conversationMarkdown(thread, labels), exportFileName(thread.title));
      if (path !== null) flashExported();
    } finally {
      exporting.current = false;
    }
  };

  const retry = message.error || message.stopped;
  return (
    <div className="chat-actions">
      {message.text.trim() !== "" && (
        <button type="button" className="kit-text-button chat-action" onClick={copy}>
          <Icon name="copy" size={13} />
          {text(copied ? "chat.action.copied" : "chat.action.copy")}
        </button>
      )}
      <button type="button" className="kit-text-button chat-action" disabled={running} onClick={onRegenerate}>
        <Icon name="retry" size={13} />
        {text(retry ? "chat.action.retry" : "chat.action.regenerate")}
      </button>
      <button type="button" className="kit-text-button chat-action" onClick={() => void exportMarkdown()}>
        <Icon name="download" size={13} />
        {text(exported ? "chat.action.exported" : "chat.action.export")}
      </button>
    </div>
  );
}
