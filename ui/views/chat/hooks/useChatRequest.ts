import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { newId } from "../../../data/ids";
import { requestSignIn } from "../../../cloud/cloudEvents";
import { useAiAction } from "../../../cloud/useAiAction";
import { notify } from "../../../shell/notify";
import { clockTime } from "../model/threadList";
import type { TurnDocument } from "../model/turn";
import { buildContext, modelDisplayName, selectHistory } from "../model/turn";
import type { AssistantMessage, ChatMessage } from "../model/types";
import type { ChatText } from "./useChatText";
import type { ChatThreads } from "./useChatThreads";

/** An answer slower than this is announced when it arrives. */
const NOTIFY_AFTER_MS = 8000;
export const GENERIC_MODEL_NAME = "AI model";

export interface TurnRequest {
  question: string;
  refs: readonly string[];
  modelName: string;
  threadId: string;
  /** Empty when regenerating: document text is never stored. */
  documents: readonly TurnDocument[];
  /** The conversation's messages as shown when the request starts. */
  shown: readonly ChatMessage[];
}

export interface RequestEffects {
  /** A non-empty model identifier from an answer. */
  onModel(model: string): void;
  /** The newest message changed and the thread may follow it. */
  onSettled(): void;
}

interface Running {
  messageId: string;
  threadId: string;
  time: string;
  modelName: string;
  text: string;
}

export interface ChatRequest {
  running: boolean;
  /** The assistant message of the running request, for the conversation it belongs to. */
  placeholder: AssistantMessage | null;
  placeholderThreadId: string | null;
  run(turn: TurnRequest): Promise<void>;
  /** Stops the request and keeps what was shown as a stopped answer. */
  stop(): void;
  /** Ends the request without storing an answer (the conversation is being left). */
  abandon(): void;
}

function placeholderOf(running: Running): AssistantMessage {
  return {
    id: running.messageId,
    role: "a",
    time: running.time,
    modelName: running.modelName,
    text: running.text,
    cost: null,
    generating: true,
    stopped: false,
    error: false,
  };
}

/** One AI request at a time; its result is stored in the conversation it was asked in. */
export function useChatRequest(threads: ChatThreads, text: ChatText, effects: RequestEffects): ChatRequest {
  const current = useRef<Running | null>(null);
  const [shown, setShown] = useState<Running | null>(null);
  // Spends what each answer cost, and aborts a running request when the view goes away.
  const { run: runAi, stop: stopAi } = useAiAction({ costText: (n) => text("chat.cost", { n }) });
  const latestEffects = useRef(effects);
  useEffect(() => {
    latestEffects.current = effects;
  });

  const show = useCallback((running: Running | null) => {
    setShown(running === null ? null : { ...running });
  }, []);

  const store = useCallback(
    (threadId: string, message: AssistantMessage) => {
      const messages = threads.find(threadId)?.messages ?? [];
      threads.update(threadId, { messages: [...messages, message], updatedAt: Date.now() });
    },
    [threads],
  );

  const finish = useCallback(
    (running: Running) => {
      if (current.current !== running) return;
      current.current = null;
      show(null);
      latestEffects.current.onSettled();
    },
    [show],
  );

  const run = useCallback(
    async (turn: TurnRequest) => {
      const startedAt = Date.now();
      const running: Running = {
        messageId: newId("m"),
        threadId: turn.threadId,
        time: clockTime(new Date(startedAt)),
        modelName: turn.modelName,
        text: "",
      };
      const history = selectHistory(turn.shown, turn.question);
      current.current = running;
      show(running);
      latestEffects.current.onSettled();

      const context = buildContext(turn.documents);
      try {
        const outcome = await runAi({
          question: turn.question,
          ...(context ? { context } : {}),
          history,
          onPiece: (piece) => {
            running.text += piece;
            if (current.current === running) show(running);
          },
          // Stopped too late: the stopped answer says what the service charged for it.
          onStoppedCharge: (charged) => {
            const messages = threads.find(running.threadId)?.messages ?? [];
            if (!messages.some((message) => message.id === running.messageId)) return;
            threads.update(running.threadId, {
              messages: messages.map((message) => (message.id === running.messageId ? { ...message, cost: charged.cost } : message)),
            });
          },
        });
        if (outcome.status === "stopped") return;
        if (outcome.status === "failed") {
          if (outcome.error.code === "AUTH_REQUIRED") requestSignIn();
          if (current.current === running) {
            store(running.threadId, { ...placeholderOf(running), generating: false, stopped: true, error: true, text: outcome.error.text });
          }
          return;
        }
        const result = outcome.answer;
        if (Date.now() - startedAt > NOTIFY_AFTER_MS) {
          void notify("aiDone", text("chat.notify.aiDone.title"), text("chat.notify.aiDone.body"));
        }
        if (result.model !== "") latestEffects.current.onModel(result.model);
        const answer: AssistantMessage = {
          ...placeholderOf(running),
          generating: false,
          modelName: modelDisplayName(result.model, GENERIC_MODEL_NAME),
          text: result.answer,
          cost: result.cost,
        };
        if (typeof result.routerReason === "string") answer.routerReason = result.routerReason;
        // Stopped or left meanwhile: the answer that came anyway is not this conversation's any more.
        if (current.current === running) store(running.threadId, answer);
      } finally {
        finish(running);
      }
    },
    [finish, runAi, show, store, text, threads],
  );

  const stop = useCallback(() => {
    const running = current.current;
    if (running === null) return;
    stopAi();
    store(running.threadId, {
      ...placeholderOf(running),
      generating: false,
      stopped: true,
      text: running.text || text("chat.generationStopped"),
    });
    finish(running);
  }, [finish, stopAi, store, text]);

  const abandon = useCallback(() => {
    const running = current.current;
    if (running === null) return;
    stopAi();
    finish(running);
  }, [finish, stopAi]);

  return useMemo(
    () => ({
      running: shown !== null,
      placeholder: shown === null ? null : placeholderOf(shown),
      placeholderThreadId: shown?.threadId ?? null,
      run,
      stop,
      abandon,
    }),
    [shown, run, stop, abandon],
  );
}
