import { useCallback, useEffect, useRef, useState } from "react";
import { raiseToast } from "../../data/events";
import { usePaneWidth } from "../../data/usePaneWidth";
import { LockedNotice } from "../../shell/LockedNotice";
import { useNavTarget } from "../../shell/useNavTarget";
import { useStoreLocked } from "../../shell/useStoreLocked";
import { ChatTopBar } from "./components/ChatTopBar";
import { Composer } from "./components/Composer";
import { ConversationColumn } from "./components/ConversationColumn";
import { MessageList } from "./components/MessageList";
import { StartScreen } from "./components/StartScreen";
import { useChatSession } from "./hooks/useChatSession";
import { useChatText } from "./hooks/useChatText";
import { displayTitle } from "./model/threadList";
import { estimateTurn } from "./model/turn";
import { Splitter } from "../../kit/Splitter";
import "./chat.css";

type Popup = { kind: "options"; id: string } | { kind: "picker" } | { kind: "model" } | null;

const SIDE_WIDTH = { initial: 230, min: 180, max: 420 };

/** AI Chat: stored conversations on the left, the active one with its composer on the right. */
export function ChatView() {
  const text = useChatText();
  const session = useChatSession(text);
  const locked = useStoreLocked();
  const side = usePaneWidth("chat.sideW", SIDE_WIDTH.initial, SIDE_WIDTH.min, SIDE_WIDTH.max);
  const [popup, setPopup] = useState<Popup>(null);
  const [renamingId, setRenamingId] = useState<string | null>(null);

  const { select, newConversation, rename, remove } = session;
  const selectRow = useCallback(
    (id: string) => {
      setPopup(null);
      select(id);
    },
    [select],
  );
  // Opened from the search palette: a conversation to show, or a new one, once the stored ones are in.
  useNavTarget("chat", (target) => {
    if (!session.ready) return false;
    setPopup(null);
    if (target.action === "new") newConversation();
    else if (target.recordId !== undefined && session.threads.some((thread) => thread.id === target.recordId)) select(target.recordId);
  });
  const changeMenu = useCallback((id: string, open: boolean) => setPopup(open ? { kind: "options", id } : null), []);
  const startRename = useCallback((id: string) => {
    setPopup(null);
    setRenamingId(id);
  }, []);
  const endRename = useCallback(
    (id: string, value: string | null) => {
      setRenamingId(null);
      if (value !== null) rename(id, value);
    },
    [rename],
  );
  // Undo toasts close with the view: the conversations they would put back live in it.
  const viewOpen = useRef<AbortController | null>(null);
  useEffect(() => {
    const open = new AbortController();
    viewOpen.current = open;
    return () => open.abort();
  }, []);
  // Read at the press, so the row handlers stay stable while answers stream in.
  const shownThreads = useRef(session.threads);
  useEffect(() => {
    shownThreads.current = session.threads;
  }, [session.threads]);
  const deleteRow = useCallback(
    (id: string) => {
      setPopup(null);
      const thread = shownThreads.current.find((t) => t.id === id);
      const undo = remove(id);
      if (undo === null || thread === undefined) return;
      const title = displayTitle(thread.title, text("chat.defaultTitle"));
      raiseToast({
        title: text("chat.deleted"),
        body: title,
        action: { label: text("chat.undo"), ariaLabel: text("chat.undo.aria", { title }), run: undo },
        until: viewOpen.current?.signal,
      });
    },
    [remove, text],
  );

  const sourceTag = text(session.model.kind === "local" ? "chat.srcLocal" : "chat.srcCloud");
  const title = session.activeThread ? displayTitle(session.activeThread.title, text("chat.defaultTitle")) : text("chat.defaultTitle");

  return (
    <section className="chat-view">
      <ConversationColumn
        text={text}
        width={side.width}
        threads={session.threads}
        activeId={session.activeId}
        openMenuId={popup?.kind === "options" ? popup.id : null}
        renamingId={renamingId}
        onNew={() => {
          setPopup(null);
          newConversation();
        }}
        onSelect={selectRow}
        onMenuChange={changeMenu}
        onRenameStart={startRename}
        onRenameEnd={endRename}
        onDelete={deleteRow}
      />
      <Splitter pane={side} label={text("chat.resizeList")} />
      <div className="chat-pane">
        <ChatTopBar
          text={text}
          title={title}
          modelName={session.modelName}
          sourceTag={sourceTag}
          canRename={session.activeThread !== null}
          onRename={() => {
            setPopup(null);
            setRenamingId(session.activeId);
          }}
        />
        {session.shown.length === 0 && locked ? (
          <div className="chat-start">
            <LockedNotice body={text("chat.locked.desc")} />
          </div>
        ) : session.shown.length === 0 ? (
          <StartScreen text={text} onStarter={session.starter} />
        ) : (
          <MessageList
            messages={session.shown}
            thread={session.activeThread}
            text={text}
            sourceTag={sourceTag}
            running={session.running}
            scrollTick={session.scrollTick}
            onRegenerate={session.regenerate}
          />
        )}
        <Composer
          text={text}
          value={session.composer}
          attachments={session.attachments}
          running={session.running}
          estimate={estimateTurn(session.shown, session.composer, session.attachments)}
          modelName={session.modelName}
          sourceTag={sourceTag}
          focusTick={session.focusTick}
          pickerOpen={popup?.kind === "picker"}
          modelMenuOpen={popup?.kind === "model"}
          onPickerOpenChange={(open) => setPopup(open ? { kind: "picker" } : null)}
          onModelMenuOpenChange={(open) => setPopup(open ? { kind: "model" } : null)}
          onChange={session.setComposer}
          onAttach={session.attach}
          onRemoveAttachment={session.removeAttachment}
          onSend={session.send}
          onStop={session.stop}
        />
      </div>
    </section>
  );
}
