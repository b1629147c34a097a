import type { ChatTextKey } from "../dictionary";
import type { ChatText } from "../hooks/useChatText";
import { Icon } from "../../../kit/Icon";
import type { IconName } from "../../../kit/Icon";
import "../../../kit/surfaces.css";

const starters: ReadonlyArray<{ key: ChatTextKey; icon: IconName }> = [
  { key: "chat.starter.summarize", icon: "document" },
  { key: "chat.starter.replyEmail", icon: "mail-line" },
  { key: "chat.starter.analyzeQ3", icon: "chart-line" },
  { key: "chat.starter.checklist", icon: "checklist" },
];

/** Shown while the conversation has no messages; a starter only fills the composer. */
export function StartScreen({ text, onStarter }: { text: ChatText; onStarter(prompt: string): void }) {
  return (
    <div className="chat-start">
      <span className="kit-icon-tile chat-start__mark" aria-hidden="true">
        <Icon name="spark" size={26} />
      </span>
      <h2 className="chat-start__title">{text("chat.empty.title")}</h2>
      <p className="chat-start__desc">{text("chat.empty.desc")}</p>
      <div className="chat-start__starters">
        {starters.map(({ key, icon }) => (
          <button key={key} type="button" className="chat-starter" onClick={() => onStarter(text(key))}>
            <Icon name={icon} size={16} />
            {text(key)}
          </button>
        ))}
      </div>
    </div>
  );
}
