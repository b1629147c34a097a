import { TypingIndicator } from "../../../../cloud/TypingIndicator";
import { Icon } from "../../../../kit/Icon";
import { MarkdownText } from "../../../../kit/MarkdownText";
import { restate } from "../../../../shell/storedText";
import { filesDictionary } from "../../dictionary";
import { useFilesText } from "../../hooks/useFilesText";
import type { AssistantMessage } from "../model/threads";

export function MessageBubble({ message }: { message: AssistantMessage }) {
  const text = useFilesText();
  if (message.role === "u") {
    return (
      <div className="ai-msg ai-msg--user" data-message-id={message.id}>
        <div className="ai-msg__who">{text("files.ai.you")}</div>
        <div className="ai-msg__text">{message.text}</div>
      </div>
    );
  }
  let body;
  if (message.generating && message.text === "") body = <TypingIndicator label={text("files.ai.replying")} />;
  else if (message.error) body = <div className="ai-msg__text ai-msg__text--error">{message.text}</div>;
  else body = <MarkdownText text={message.text} className="ai-msg__answer" />;
  return (
    <div className="ai-msg ai-msg--assistant" data-message-id={message.id}>
      <div className="ai-msg__who">
        {text("files.ai.assistant")} <span className="ai-msg__tag">{text("files.ai.cloud")}</span>
      </div>
      {body}
      {message.read !== undefined && message.read.length > 0 && (
        <div className="ai-msg__sources" data-testid="files-read">
          <Icon name="document" size={12} />
          {text("files.ai.read", { files: message.read.join(", ") })}
        </div>
      )}
      {message.unread !== undefined && message.unread.length > 0 && (
        <div className="ai-msg__sources ai-msg__sources--unread" data-testid="files-unread">
          {text("files.ai.unread", { files: message.unread.join(", ") })}
        </div>
      )}
      {message.cost !== undefined && (
        <div className="ai-msg__cost">
          <Icon name="cloud" size={12} />
          {restate(message.cost, ["files.ai.cost"], filesDictionary, text)}
        </div>
      )}
    </div>
  );
}
