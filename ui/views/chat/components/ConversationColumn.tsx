import { useMemo, useState } from "react";
import type { ChatText } from "../hooks/useChatText";
import { sortByRecent, titleMatcher } from "../model/threadList";
import type { ChatThread } from "../model/types";
import { ConversationRow } from "./ConversationRow";
import { Button } from "../../../kit/Button";
import { SearchInput } from "../../../kit/SearchInput";
import "../../../kit/surfaces.css";

export interface ConversationColumnProps {
  text: ChatText;
  width: number;
  threads: readonly ChatThread[];
  activeId: string | null;
  openMenuId: string | null;
  renamingId: string | null;
  onNew(): void;
  onSelect(id: string): void;
  onMenuChange(id: string, open: boolean): void;
  onRenameStart(id: string): void;
  onRenameEnd(id: string, title: string | null): void;
  onDelete(id: string): void;
}

/** The left column: new chat, search, the conversations by recency and the privacy note. */
export function ConversationColumn(props: ConversationColumnProps) {
  const { text } = props;
  const [search, setSearch] = useState("");
  const sorted = useMemo(() => sortByRecent(props.threads), [props.threads]);
  // Time labels are worked out again whenever a conversation changes.
  const now = useMemo(() => new Date(), [props.threads]);
  const matches = useMemo(() => titleMatcher(search), [search]);
  const anyShown = sorted.some(matches);

  return (
    <aside className="kit-side chat-side" style={{ width: props.width }}>
      <div className="chat-side__head">
        <h2 className="kit-side__title chat-side__title">{text("chat.sidebar.title")}</h2>
        <Button variant="accent" className="chat-new" icon="plus" aria-label={text("chat.newChat.aria")} onClick={props.onNew}>
          {text("chat.newChat")}
        </Button>
      </div>
      <SearchInput value={search} onValueChange={setSearch} label={text("chat.search.placeholder")} className="chat-side__search" />
      <ul className="kit-side__rows chat-rows">
        {sorted.map((thread) => (
          <ConversationRow
            key={thread.id}
            thread={thread}
            text={text}
            now={now}
            active={thread.id === props.activeId}
            hidden={!matches(thread)}
            menuOpen={props.openMenuId === thread.id}
            renaming={props.renamingId === thread.id}
            onSelect={props.onSelect}
            onMenuChange={props.onMenuChange}
            onRenameStart={props.onRenameStart}
            onRenameEnd={props.onRenameEnd}
            onDelete={props.onDelete}
          />
        ))}
      </ul>
      {!anyShown && (props.threads.length > 0 || search.trim() !== "") && <p className="chat-side__empty">{text("chat.noMatch")}</p>}
      <footer className="chat-side__foot">
        <span className="chat-side__dot" aria-hidden="true" />
        <span>
          {text("chat.foot.line1")}
          <br />
          {text("chat.foot.line2")}
        </span>
      </footer>
    </aside>
  );
}
