import type { Icon } from "../../../shell/icons";
import type { ChatTextKey } from "../dictionary";
import type { ChatText } from "../hooks/useChatText";
import { ChartLineIcon, ChecklistIcon, FileIcon, MailLineIcon, SparkIcon } from "./ChatIcons";

const starters: ReadonlyArray<{ key: ChatTextKey; icon: Icon }> = [
  { key: "chat.starter.summarize", icon: FileIcon },
  { key: "chat.starter.replyEmail", icon: MailLineIcon },
  { key: "chat.starter.analyzeQ3", icon: ChartLineIcon },
  { key: "chat.starter.checklist", icon: ChecklistIcon },
];

/** Shown while the conversation has no messages; a starter only fills the composer. */
export function StartScreen({ text, onStarter }: { text: ChatText; onStarter(prompt: string): void }) {
  return (
    <div className="chat-start">
      <span className="chat-start__mark" aria-hidden="true">
        <SparkIcon size={26} />
      </span>
      <h2 className="chat-start__title">{text("chat.empty.title")}</h2>
      <p className="chat-start__desc">{text("chat.empty.desc")}</p>
      <div className="chat-start__starters">
        {starters.map(({ key, icon: StarterIcon }) => (
          <button key={key} type="button" className="chat-starter" onClick={() => onStarter(text(key))}>
            <StarterIcon size={16} />
            {text(key)}
          </button>
        ))}
      </div>
    </div>
  );
}
