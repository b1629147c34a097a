import { memo } from "react";
import { TypingIndicator } from "../../../cloud/TypingIndicator";
import { MarkdownText } from "../../../kit/MarkdownText";
import type { ChatText } from "../hooks/useChatText";
import type { ChatMessage, ChatThread } from "../model/types";
import { MessageActions } from "./MessageActions";
import { UserAvatar } from "./UserAvatar";
import { shownAnswer } from "../model/storedTexts";
import { Icon } from "../../../kit/Icon";

export interface MessageItemProps {
  message: ChatMessage;
  thread: ChatThread | null;
  text: ChatText;
  sourceTag: string;
  running: boolean;
  onRegenerate(id: string): void;
}

/** One message of the thread: the user's question with its documents, or an answer. */
export const MessageItem = memo(function MessageItem({ message, thread, text, sourceTag, running, onRegenerate }: MessageItemProps) {
  if (message.role === "u") {
    return (
      <article className="chat-msg chat-msg--user" data-message={message.id}>
        <UserAvatar />
        <div className="chat-msg__body">
          <header className="chat-msg__meta">
            <strong>{text("chat.you")}</strong> · {message.time}
          </header>
          {message.text !== "" && <p className="chat-msg__text">{message.text}</p>}
          {message.refs.length > 0 && (
            <div className="chat-msg__refs">
              {message.refs.map((name, index) => (
                <span key={index} className="md-ref chat-ref" title={name}>
                  <Icon name="document" size={12} />
                  {name}
                </span>
              ))}
            </div>
          )}
        </div>
      </article>
    );
  }

  const said = shownAnswer(message, text);
  let body;
  if (message.generating && message.text === "") body = <TypingIndicator />;
  else if (message.error) body = <p className="chat-msg__error">{message.text}</p>;
  else if (message.stopped) body = <p className="chat-msg__stopped">{said.text}</p>;
  else body = <MarkdownText text={message.text} className="chat-answer" />;

  return (
    <article className="chat-msg chat-msg--assistant" data-message={message.id} aria-busy={message.generating}>
      <span className="chat-avatar chat-avatar--assistant" aria-hidden="true">
        <Icon name="spark" size={15} />
      </span>
      <div className="chat-msg__body">
        <header className="chat-msg__meta">
          <strong>{text("chat.assistant")}</strong>
          <span className="chat-model-tag" title={message.routerReason}>
            {sourceTag} · {said.modelName}
          </span>
          · {message.time}
        </header>
        {body}
        {message.cost && (
          <p className="chat-msg__cost">
            <Icon name="token-line" size={12} />
            {said.cost}
          </p>
        )}
        {!message.generating && thread !== null && (
          <MessageActions message={message} thread={thread} text={text} running={running} onRegenerate={() => onRegenerate(message.id)} />
        )}
      </div>
    </article>
  );
});
