import { TypingIndicator } from "../../../../cloud/TypingIndicator";
import { CloudIcon } from "../../components/icons";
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
  return (
    <div className="ai-msg ai-msg--assistant" data-message-id={message.id}>
      <div className="ai-msg__who">
        {text("files.ai.assistant")} <span className="ai-msg__tag">{text("files.ai.cloud")}</span>
      </div>
      {message.generating && message.text === "" ? (
        <TypingIndicator label={text("files.ai.replying")} />
      ) : (
        <div className={message.error ? "ai-msg__text ai-msg__text--error" : "ai-msg__text"}>{message.text}</div>
      )}
      {message.cost !== undefined && (
        <div className="ai-msg__cost">
          <CloudIcon size={12} />
          {message.cost}
        </div>
      )}
    </div>
  );
}
