import type { ChatText } from "../hooks/useChatText";
import { Icon } from "../../../kit/Icon";

export interface ChatTopBarProps {
  text: ChatText;
  title: string;
  modelName: string;
  sourceTag: string;
  canRename: boolean;
  onRename(): void;
}

export function ChatTopBar({ text, title, modelName, sourceTag, canRename, onRename }: ChatTopBarProps) {
  return (
    <header className="chat-top">
      <h1 className="chat-top__title">{title}</h1>
      <span className="chat-top__dot" aria-hidden="true" />
      <span className="chat-top__model">
        {modelName} ({sourceTag})
      </span>
      <button
        type="button"
        className="iconbtn chat-top__rename"
        title={text("chat.rename.title")}
        aria-label={text("chat.rename.title")}
        disabled={!canRename}
        onClick={onRename}
      >
        <Icon name="pencil" size={15} />
      </button>
    </header>
  );
}
