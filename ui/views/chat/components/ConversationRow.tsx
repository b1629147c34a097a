import { memo, useRef } from "react";
import type { ChatText } from "../hooks/useChatText";
import { displayTitle, snippet, timeLabel } from "../model/threadList";
import { shownLast } from "../model/storedTexts";
import type { ChatThread } from "../model/types";
import { Icon } from "../../../kit/Icon";
import { Menu } from "../../../kit/Menu";
import { useConfirm } from "../../../kit/useConfirm";

export interface ConversationRowProps {
  thread: ChatThread;
  text: ChatText;
  now: Date;
  active: boolean;
  hidden: boolean;
  menuOpen: boolean;
  renaming: boolean;
  onSelect(id: string): void;
  onMenuChange(id: string, open: boolean): void;
  onRenameStart(id: string): void;
  onRenameEnd(id: string, title: string | null): void;
  onDelete(id: string): void;
}

function RenameField({ initial, label, onEnd }: { initial: string; label: string; onEnd(title: string | null): void }) {
  const done = useRef(false);
  const end = (title: string | null) => {
    if (done.current) return;
    done.current = true;
    onEnd(title);
  };
  return (
    <input
      className="chat-row__rename"
      aria-label={label}
      defaultValue={initial}
      autoFocus
      onFocus={(event) => event.currentTarget.select()}
      onKeyDown={(event) => {
        if (event.key === "Enter") end(event.currentTarget.value);
        else if (event.key === "Escape") end(null);
      }}
      onBlur={(event) => end(event.currentTarget.value)}
    />
  );
}

/**
 * One conversation in the column: title, preview, time and its options menu. Memoised with
 * stable handlers, so typing a search redraws only the rows whose visibility changes.
 */
export const ConversationRow = memo(function ConversationRow(props: ConversationRowProps) {
  const { thread, text, active, menuOpen } = props;
  const id = thread.id;
  const options = useRef<HTMLButtonElement>(null);
  const confirm = useConfirm();
  const title = displayTitle(thread.title, text("chat.defaultTitle"));
  const classes = ["kit-side-row chat-row", active ? "active is-on" : "", props.hidden ? "hide" : ""].filter(Boolean).join(" ");

  const askToDelete = async () => {
    const sure = await confirm({
      danger: true,
      title: text("chat.delete.confirm"),
      confirmLabel: text("chat.delete"),
      cancelLabel: text("chat.cancel"),
    });
    if (sure) props.onDelete(id);
  };

  return (
    <li className={classes} hidden={props.hidden} data-thread={thread.id}>
      {props.renaming ? (
        <div className="kit-side-row__main chat-row__main">
          <Icon name="chat" size={15} className="chat-row__icon" />
          <RenameField initial={thread.title} label={text("chat.rename.title")} onEnd={(title) => props.onRenameEnd(id, title)} />
        </div>
      ) : (
        <button
          type="button"
          className="kit-side-row__main chat-row__main"
          aria-current={active ? "true" : undefined}
          onClick={() => props.onSelect(id)}
          onDoubleClick={() => props.onRenameStart(id)}
        >
          <span className="chat-row__top">
            <Icon name="chat" size={15} className="chat-row__icon" />
            <span className="chat-row__title">{title}</span>
          </span>
          <span className="chat-row__snippet">{snippet(shownLast(thread.messages, text), text("chat.snippet.empty"))}</span>
          <span className="chat-row__time">
            {timeLabel(thread.updatedAt, props.now, { today: text("chat.when.today"), yesterday: text("chat.when.yesterday") })}
          </span>
        </button>
      )}
      <button
        ref={options}
        type="button"
        className="kit-icon-button kit-row-action chat-row__options"
        title={text("chat.options.title")}
        aria-label={text("chat.options.aria")}
        aria-haspopup="menu"
        aria-expanded={menuOpen}
        onClick={() => props.onMenuChange(id, !menuOpen)}
      >
        <Icon name="dots" size={15} />
      </button>
      {menuOpen && (
        <Menu
          label={title}
          anchor={{ element: options, align: "end" }}
          onClose={() => props.onMenuChange(id, false)}
          items={[
            { id: "rename", icon: "pencil", label: text("chat.rename"), onSelect: () => props.onRenameStart(id) },
            { id: "delete", icon: "trash", label: text("chat.deleteConversation"), danger: true, onSelect: () => void askToDelete() },
          ]}
        />
      )}
    </li>
  );
});
