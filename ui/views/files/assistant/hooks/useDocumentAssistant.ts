import type { RefObject } from "react";
import { useCallback, useEffect, useRef, useState } from "react";
import { useAiAction } from "../../../../cloud/useAiAction";
import { extractDocumentText } from "../../../../documents/extractDocumentText";
import type { DirEntry } from "../../../../platform/files";
import type { FilesText } from "../../hooks/useFilesText";
import { fileContext, folderContext, localAnswerKey } from "../model/context";
import type { SelectedText } from "../model/selection";
import { MAX_SELECTED_FILES, relativePath, selectionRequest } from "../model/selection";
import type { AssistantMessage, Threads } from "../model/threads";
import { GENERAL_THREAD, appendMessages, dropThreads, updateMessage } from "../model/threads";
import type { AssistantDraft } from "./useAssistantDraft";
import { useAssistantDraft } from "./useAssistantDraft";
import { useAssistantThreads } from "./useAssistantThreads";

export interface FolderScope {
  /** The workspace folder: paths sent to the service are relative to it. */
  root: string;
  folder: string;
  /** The selected entries shown, in display order. */
  selected: readonly DirEntry[];
}

/** What the answer says about the files a question carried. */
interface Sources {
  read: string[];
  unread: string[];
}

export interface DocumentAssistant {
  threads: Threads;
  running: boolean;
  draft: AssistantDraft;
  inputRef: RefObject<HTMLTextAreaElement | null>;
  /** Sends the typed question: about `previewed`, or about the folder when no file is previewed. */
  submit(previewed: DirEntry | null, scope: FolderScope): void;
  /** The fixed summary question about one file of the workspace `root`; the question field takes the focus. */
  summarize(entry: DirEntry, root: string): void;
  dropPaths(paths: readonly string[]): void;
}

/**
 * The document assistant: one question at a time, each sent on its own with the file's text, the
 * selected files' text or a folder description as its only context, paths relative to the
 * workspace. Leaving the view aborts a running request.
 */
export function useDocumentAssistant(text: FilesText): DocumentAssistant {
  const { threads, update, nextId } = useAssistantThreads();
  const draft = useAssistantDraft();
  // Leaving the view aborts a running request (the hook does it when it goes away).
  const { run: runAi } = useAiAction({ costText: (n) => text("files.ai.cost", { n }) });
  const [running, setRunning] = useState(false);
  const busy = useRef(false);
  const inputRef = useRef<HTMLTextAreaElement | null>(null);

  // The field is disabled while a request runs; a summary asked from elsewhere hands it the focus after.
  const wantsFocus = useRef(false);
  useEffect(() => {
    if (running || !wantsFocus.current) return;
    wantsFocus.current = false;
    inputRef.current?.focus();
  }, [running]);

  const begin = (): boolean => {
    if (busy.current) return false;
    busy.current = true;
    setRunning(true);
    return true;
  };
  const end = (): void => {
    busy.current = false;
    setRunning(false);
  };

  const send = useCallback(
    async (key: string, question: string, context: string, sources?: Sources) => {
      const questionId = nextId();
      const answerId = nextId();
      const named = sources === undefined ? {} : { read: sources.read, ...(sources.unread.length > 0 ? { unread: sources.unread } : {}) };
      update((now) =>
        appendMessages(now, key, [
          { id: questionId, role: "u", text: question },
          { id: answerId, role: "a", text: "", generating: true, ...named },
        ]),
      );
      const change = (edit: (message: AssistantMessage) => AssistantMessage) =>
        update((now) => updateMessage(now, key, answerId, edit));
      let streamed = "";
      const outcome = await runAi({
        question,
        context,
        onPiece: (piece) => {
          streamed += piece;
          change((message) => ({ ...message, text: streamed, generating: false }));
        },
      });
      if (outcome.status === "done") {
        const { answer, cost } = outcome.answer;
        change((message) => ({ ...message, text: streamed || answer, generating: false, cost }));
      } else if (outcome.status === "failed") {
        change((message) => ({ ...message, text: outcome.error.text, generating: false, error: true }));
      }
    },
    [nextId, runAi, update],
  );

  const askAboutFile = useCallback(
    async (entry: DirEntry, root: string, question: string) => {
      if (entry.is_dir || !begin()) return;
      try {
        const document = await extractDocumentText(entry);
        if (!document.ok) {
          const local: AssistantMessage[] = [
            { id: nextId(), role: "u", text: question },
            { id: nextId(), role: "a", text: text(localAnswerKey(document.reason)) },
          ];
          update((now) => appendMessages(now, entry.path, local));
          return;
        }
        await send(entry.path, question, fileContext(entry, root, document));
      } finally {
        end();
      }
    },
    [nextId, send, text, update],
  );

  /**
   * A question about the selected entries names them all and carries the files' text (the most
   * relevant excerpts first); its answer names the files read. When files were selected and none
   * of them has text, it is answered on the spot.
   */
  const askAboutSelection = useCallback(
    async (scope: FolderScope, question: string) => {
      if (!begin()) return;
      try {
        const files = scope.selected.filter((entry) => !entry.is_dir);
        const opened = files.slice(0, MAX_SELECTED_FILES);
        const documents = new Map(
          await Promise.all(opened.map(async (file) => [file.path, await extractDocumentText(file)] as const)),
        );
        const selected: SelectedText[] = scope.selected.map((entry) => ({
          relPath: relativePath(scope.root, entry.path),
          // Files past the limit are named as not read without being opened.
          document: entry.is_dir ? null : (documents.get(entry.path) ?? { text: "", ok: false }),
        }));
        const request = selectionRequest(question, relativePath(scope.root, scope.folder), selected);
        const unread = request.unread.map((file) => file.relPath);
        if (files.length > 0 && request.read.length === 0) {
          const local: AssistantMessage[] = [
            { id: nextId(), role: "u", text: question },
            { id: nextId(), role: "a", text: text("files.ai.noneReadable"), unread },
          ];
          update((now) => appendMessages(now, GENERAL_THREAD, local));
          return;
        }
        await send(GENERAL_THREAD, question, request.context, files.length > 0 ? { read: request.read, unread } : undefined);
      } finally {
        end();
      }
    },
    [nextId, send, text, update],
  );

  const submit = useCallback(
    (previewed: DirEntry | null, scope: FolderScope) => {
      const question = draft.draft.trim();
      if (question === "" || busy.current) return;
      draft.clearDraft();
      if (previewed !== null) {
        void askAboutFile(previewed, scope.root, question);
        return;
      }
      if (scope.selected.length > 0) {
        void askAboutSelection(scope, question);
        return;
      }
      if (!begin()) return;
      void send(GENERAL_THREAD, question, folderContext(scope.root, scope.folder)).finally(end);
    },
    [askAboutFile, askAboutSelection, draft, send],
  );

  const summarize = useCallback(
    (entry: DirEntry, root: string) => {
      if (entry.is_dir) return;
      wantsFocus.current = true;
      void askAboutFile(entry, root, text("files.ai.summarizePrompt", { name: entry.name }));
      inputRef.current?.focus();
    },
    [askAboutFile, text],
  );

  const dropPaths = useCallback((paths: readonly string[]) => update((now) => dropThreads(now, paths)), [update]);

  return { threads, running, draft, inputRef, submit, summarize, dropPaths };
}
