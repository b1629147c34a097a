import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { cloudNodeInfo } from "../../../cloud/tokenCounts";
import { newId } from "../../../data/ids";
import { holdsBackWrites } from "../../../data/pendingWrites";
import { getSetting, setSetting } from "../../../data/settings";
import { extractDocumentText } from "../../../documents/extractDocumentText";
import type { DirEntry } from "../../../platform/files";
import { autoTitle, clockTime, neighbourAfterDelete, sortByRecent } from "../model/threadList";
import { modelDisplayName } from "../model/turn";
import type { ChatAttachment, ChatMessage, ChatThread, DraftAttachment } from "../model/types";
import { DEFAULT_TITLE, DOCUMENTS_ONLY_QUESTION } from "../model/types";
import { useChatRequest } from "./useChatRequest";
import type { ChatText } from "./useChatText";
import { useChatThreads } from "./useChatThreads";
import { useDrafts } from "./useDrafts";
import { useHistorySaving } from "./useHistorySaving";

export const ACTIVE_ID_SETTING = "chat.activeId";
const DRAFT_DELAY_MS = 400;

export interface ShownModel {
  id: string;
  kind: "cloud" | "local";
}

export interface ChatSession {
  /** The stored conversations have loaded and the active one is chosen. */
  ready: boolean;
  threads: readonly ChatThread[];
  activeId: string | null;
  activeThread: ChatThread | null;
  /** The active conversation's messages and, while it runs there, the pending answer. */
  shown: readonly ChatMessage[];
  composer: string;
  attachments: readonly ChatAttachment[];
  running: boolean;
  model: ShownModel;
  modelName: string;
  /** Changes each time the composer should take the focus. */
  focusTick: number;
  /** Changes each time the thread should scroll to the newest message. */
  scrollTick: number;
  setComposer(text: string): void;
  /** Puts a starter prompt into the composer and focuses it. */
  starter(prompt: string): void;
  attach(entry: DirEntry): void;
  removeAttachment(path: string): void;
  send(): void;
  stop(): void;
  regenerate(messageId: string): void;
  newConversation(): void;
  select(id: string): void;
  rename(id: string, text: string): void;
  /** Deletes a conversation; answers how to undo that, or null when nothing was deleted. */
  remove(id: string): (() => void) | null;
}

function extOf(name: string): string {
  const dot = name.lastIndexOf(".");
  return dot < 0 ? "" : name.slice(dot + 1).toLowerCase();
}

async function readAttachment(entry: DraftAttachment): Promise<ChatAttachment> {
  try {
    const doc = await extractDocumentText({ path: entry.path, ext: extOf(entry.name) });
    return { name: entry.name, path: entry.path, content: doc.text, ok: doc.ok, reason: doc.reason, truncated: doc.truncated };
  } catch {
    return { name: entry.name, path: entry.path, content: "", ok: false, reason: "error", truncated: false };
  }
}

function unread(entry: DraftAttachment): ChatAttachment {
  return { name: entry.name, path: entry.path, content: "", ok: false, truncated: false };
}

/** The chat view's state: conversations, the active one, its composer and the running request. */
export function useChatSession(text: ChatText): ChatSession {
  const saving = useHistorySaving();
  const threads = useChatThreads(saving.isSaving);
  const drafts = useDrafts(saving.isSaving);

  const [ready, setReady] = useState(false);
  const [activeId, setActiveIdState] = useState<string | null>(null);
  const [composer, setComposerState] = useState("");
  const [attachments, setAttachmentsState] = useState<readonly ChatAttachment[]>([]);
  const [model, setModel] = useState<ShownModel>({ id: "", kind: "cloud" });
  const [focusTick, setFocusTick] = useState(0);
  const [scrollTick, setScrollTick] = useState(0);

  // Callbacks read the newest values between renders.
  const active = useRef<string | null>(null);
  const composerNow = useRef("");
  const attachedNow = useRef<readonly ChatAttachment[]>([]);
  // Bumped whenever the composer is handed to another conversation or emptied by sending, so
  // documents still being read for the old composer are not put into the new one.
  const composerEpoch = useRef(0);
  // The user has typed, attached or removed something since the composer was last handed to a
  // conversation (or emptied by sending); documents picked and still being read count as well.
  const ownEdit = useRef(false);
  const attaching = useRef(0);
  const draftTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const setActiveId = useCallback((id: string | null) => {
    active.current = id;
    setActiveIdState(id);
  }, []);
  const putComposer = useCallback((value: string) => {
    composerNow.current = value;
    setComposerState(value);
  }, []);
  const putAttachments = useCallback((list: readonly ChatAttachment[]) => {
    attachedNow.current = list;
    setAttachmentsState(list);
  }, []);
  const focusComposer = useCallback(() => setFocusTick((n) => n + 1), []);
  const scrollToNewest = useCallback(() => setScrollTick((n) => n + 1), []);

  const request = useChatRequest(threads, text, {
    onModel: (id) => setModel({ id, kind: "cloud" }),
    onSettled: scrollToNewest,
  });
  const modelName = modelDisplayName(model.id, text("chat.model.generic"));

  useEffect(() => {
    let shown = true;
    void cloudNodeInfo().then((info) => {
      if (shown) setModel((now) => (now.id === "" ? { id: info.model, kind: info.kind } : now));
    });
    return () => {
      shown = false;
    };
  }, []);

  // ---- drafts

  const cancelDraftTimer = () => {
    if (draftTimer.current !== null) clearTimeout(draftTimer.current);
    draftTimer.current = null;
  };

  const saveDraftNow = useCallback(() => {
    cancelDraftTimer();
    const id = active.current;
    if (id !== null) drafts.save(id, composerNow.current, attachedNow.current);
  }, [drafts]);

  const draftChanged = useCallback(() => {
    cancelDraftTimer();
    draftTimer.current = setTimeout(saveDraftNow, DRAFT_DELAY_MS);
  }, [saveDraftNow]);

  // Closing the view or the window writes a draft still waiting for its pause (and drafts held
  // back while the stored ones were still on their way).
  const writeWaitingDrafts = useCallback(() => {
    if (draftTimer.current !== null) saveDraftNow();
    drafts.writeHeld();
  }, [drafts, saveDraftNow]);
  useEffect(() => writeWaitingDrafts, [writeWaitingDrafts]);
  useEffect(() => holdsBackWrites(writeWaitingDrafts), [writeWaitingDrafts]);

  const clearComposer = useCallback(() => {
    composerEpoch.current++;
    ownEdit.current = false;
    putComposer("");
    putAttachments([]);
  }, [putAttachments, putComposer]);

  const restoreDraft = useCallback(
    (id: string) => {
      clearComposer();
      const draft = drafts.get(id);
      if (draft === undefined) return;
      putComposer(draft.input);
      if (draft.attached.length === 0) return;
      putAttachments(draft.attached.map(unread));
      const epoch = composerEpoch.current;
      void Promise.all(draft.attached.map(readAttachment)).then((read) => {
        if (composerEpoch.current === epoch && active.current === id) putAttachments(read);
      });
    },
    [clearComposer, drafts, putAttachments, putComposer],
  );

  // ---- opening

  // The composer is usable at once, so on a slow machine the user may type, attach, send, start
  // or pick a conversation before the stored state has arrived. What they did wins: a conversation
  // they made active stays active, and text or documents they put into the composer stay there
  // (and become the draft of the conversation shown) instead of being replaced by a stored draft.
  const { isSaving } = saving;
  useEffect(() => {
    if (ready || threads.loading || !saving.known) return;
    let shown = true;
    void Promise.all([getSetting<unknown>(ACTIVE_ID_SETTING, null), getSetting<unknown>("chat.drafts", {})]).then(
      ([storedActive, storedDrafts]) => {
        if (!shown) return;
        drafts.load(storedDrafts);
        if (active.current === null) {
          const stored = typeof storedActive === "string" ? threads.find(storedActive) : undefined;
          const chosen = stored ?? sortByRecent(threads.items)[0];
          if (chosen !== undefined) setActiveId(chosen.id);
        }
        const id = active.current;
        const composerHolds = composerNow.current !== "" || attachedNow.current.length > 0 || attaching.current > 0;
        if (ownEdit.current && composerHolds) draftChanged();
        else if (id !== null) restoreDraft(id);
        scrollToNewest();
        setReady(true);
      },
    );
    return () => {
      shown = false;
    };
  }, [draftChanged, drafts, ready, restoreDraft, saving.known, scrollToNewest, setActiveId, threads]);

  useEffect(() => {
    if (ready && activeId !== null && isSaving()) void setSetting(ACTIVE_ID_SETTING, activeId);
  }, [activeId, ready, isSaving]);

  // Closing the view ends a running request; its answer is not stored.
  const abandonRequest = request.abandon;
  useEffect(() => () => abandonRequest(), [abandonRequest]);

  // ---- conversations

  const leave = useCallback(() => {
    request.abandon();
    saveDraftNow();
  }, [request, saveDraftNow]);

  const newConversation = useCallback(() => {
    const current = threads.find(active.current);
    const reused = current !== undefined && current.messages.length === 0 && current.title === DEFAULT_TITLE;
    const thread: ChatThread = { id: newId("thr"), title: DEFAULT_TITLE, messages: [], updatedAt: Date.now() };
    if (!reused) {
      threads.add(thread);
      // A locked store refused it: the composer and the shown conversation stay as they were.
      if (threads.find(thread.id) === undefined) return;
    }
    leave();
    clearComposer();
    if (!reused) setActiveId(thread.id);
    focusComposer();
  }, [clearComposer, focusComposer, leave, setActiveId, threads]);

  const select = useCallback(
    (id: string) => {
      if (id === active.current) return;
      leave();
      setActiveId(id);
      restoreDraft(id);
      scrollToNewest();
    },
    [leave, restoreDraft, scrollToNewest, setActiveId],
  );

  const rename = useCallback(
    (id: string, title: string) => {
      const next = title.trim();
      if (next !== "" && threads.find(id) !== undefined) threads.update(id, { title: next });
    },
    [threads],
  );

  const remove = useCallback(
    (id: string): (() => void) | null => {
      const sorted = sortByRecent(threads.items);
      const index = sorted.findIndex((thread) => thread.id === id);
      if (index < 0) return null;
      const wasActive = id === active.current;
      const draft = drafts.get(id);
      const removed = threads.remove(id);
      if (removed === null || threads.find(id) !== undefined) return null; // refused (locked store)
      let emptyStarted: string | null = null;
      if (wasActive) {
        const neighbour = neighbourAfterDelete(
          sorted.filter((thread) => thread.id !== id),
          index,
        );
        if (neighbour !== null) select(neighbour.id);
        else {
          newConversation();
          emptyStarted = active.current;
        }
      }
      drafts.remove(id);
      // Undo: the conversation comes back at its place with its draft, active again if it was,
      // and the empty one started only because nothing was left goes if it is still untouched.
      return () => {
        if (threads.find(id) !== undefined) return;
        threads.restore(removed);
        if (threads.find(id) === undefined) return; // refused (locked store)
        if (draft !== undefined) drafts.save(id, draft.input, draft.attached);
        if (wasActive) select(id);
        const started = threads.find(emptyStarted);
        if (started !== undefined && started.messages.length === 0 && started.title === DEFAULT_TITLE && active.current !== started.id)
          threads.remove(started.id);
      };
    },
    [drafts, newConversation, select, threads],
  );

  // ---- composer

  const setComposer = useCallback(
    (value: string) => {
      ownEdit.current = true;
      putComposer(value);
      draftChanged();
    },
    [draftChanged, putComposer],
  );

  const starter = useCallback(
    (prompt: string) => {
      setComposer(prompt);
      focusComposer();
    },
    [focusComposer, setComposer],
  );

  const attach = useCallback(
    (entry: DirEntry) => {
      if (attachedNow.current.some((doc) => doc.path === entry.path)) return;
      ownEdit.current = true;
      attaching.current++;
      const epoch = composerEpoch.current;
      void readAttachment({ name: entry.name, path: entry.path }).then((doc) => {
        attaching.current--;
        if (composerEpoch.current !== epoch) return;
        if (attachedNow.current.some((existing) => existing.path === doc.path)) return;
        putAttachments([...attachedNow.current, doc]);
        draftChanged();
      });
    },
    [draftChanged, putAttachments],
  );

  const removeAttachment = useCallback(
    (path: string) => {
      ownEdit.current = true;
      putAttachments(attachedNow.current.filter((doc) => doc.path !== path));
      draftChanged();
    },
    [draftChanged, putAttachments],
  );

  // ---- turns

  const send = useCallback(() => {
    if (request.running) return;
    const typed = composerNow.current.trim();
    const docs = attachedNow.current;
    if (typed === "" && docs.length === 0) return;
    const question = typed || DOCUMENTS_ONLY_QUESTION;
    const now = Date.now();
    const message: ChatMessage = { id: newId("m"), role: "u", time: clockTime(new Date(now)), text: typed, refs: docs.map((doc) => doc.name) };

    const current = threads.find(active.current);
    let thread: ChatThread;
    if (current !== undefined) {
      const messages = [...current.messages, message];
      const title = current.title === DEFAULT_TITLE ? autoTitle(question) : current.title;
      threads.update(current.id, { messages, updatedAt: now, title });
      thread = { ...current, messages, title, updatedAt: now };
    } else {
      thread = { id: newId("thr"), title: autoTitle(question), messages: [message], updatedAt: now };
      threads.add(thread);
      setActiveId(thread.id);
    }
    if (threads.find(thread.id)?.messages.at(-1)?.id !== message.id) return; // refused (locked store)

    cancelDraftTimer();
    drafts.remove(thread.id);
    clearComposer();
    void request.run({
      question,
      refs: message.refs,
      modelName,
      threadId: thread.id,
      documents: docs.map((doc) => ({ name: doc.name, content: doc.content })),
      shown: thread.messages,
    });
  }, [clearComposer, drafts, modelName, request, setActiveId, threads]);

  const regenerate = useCallback(
    (messageId: string) => {
      const thread = threads.find(active.current);
      if (request.running || thread === undefined) return;
      const index = thread.messages.findIndex((message) => message.id === messageId);
      if (index < 0) return;
      const asked = thread.messages
        .slice(0, index)
        .reverse()
        .find((message) => message.role === "u");
      if (asked === undefined) return;
      const messages = thread.messages.filter((message) => message.id !== messageId);
      threads.update(thread.id, { messages, updatedAt: Date.now() });
      void request.run({
        question: asked.text.trim() || DOCUMENTS_ONLY_QUESTION,
        refs: asked.role === "u" ? asked.refs : [],
        modelName,
        threadId: thread.id,
        documents: [],
        shown: messages,
      });
    },
    [modelName, request, threads],
  );

  const activeThread = threads.items.find((thread) => thread.id === activeId) ?? null;
  const shown = useMemo(() => {
    const messages = activeThread?.messages ?? [];
    return request.placeholder !== null && request.placeholderThreadId === activeId
      ? [...messages, request.placeholder]
      : messages;
  }, [activeId, activeThread, request.placeholder, request.placeholderThreadId]);

  return {
    ready,
    threads: threads.items,
    activeId,
    activeThread,
    shown,
    composer,
    attachments,
    running: request.running,
    model,
    modelName,
    focusTick,
    scrollTick,
    setComposer,
    starter,
    attach,
    removeAttachment,
    send,
    stop: request.stop,
    regenerate,
    newConversation,
    select,
    rename,
    remove,
  };
}
