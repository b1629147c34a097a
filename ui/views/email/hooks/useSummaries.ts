import { useCallback, useEffect, useRef, useState } from "react";
import { getSetting, setSetting } from "../../../data/settings";
import { useAiAction } from "../../../cloud/useAiAction";
import type { SummaryEntry } from "../model/ai";
import { messageContext, SUMMARY_QUESTION, summariesFromStore, summariesToStore } from "../model/ai";
import type { MailMessage } from "../model/types";
import type { EmailText } from "./useEmailText";

const SAVE_DELAY_MS = 500;

/**
 * AI summaries per message: kept in memory while the view is open and, once finished and
 * successful, in the setting "email.summaries" (the last 50). A failed summary is shown again
 * without a new request until the view is opened again.
 */
export function useSummaries(text: EmailText) {
  const ai = useAiAction({ costText: (grouped) => text("email.ai.costLine", { n: grouped }) });
  const [entries, setEntries] = useState<ReadonlyMap<string, SummaryEntry>>(new Map());
  const loaded = useRef(false);

  useEffect(() => {
    let open = true;
    void getSetting<unknown>("email.summaries", {}).then((stored) => {
      if (!open) return;
      setEntries((current) => {
        const next = new Map(summariesFromStore(stored));
        for (const [id, entry] of current) next.set(id, entry);
        return next;
      });
      loaded.current = true;
    });
    return () => {
      open = false;
    };
  }, []);

  useEffect(() => {
    if (!loaded.current) return;
    const timer = setTimeout(() => void setSetting("email.summaries", summariesToStore(entries)), SAVE_DELAY_MS);
    return () => clearTimeout(timer);
  }, [entries]);

  const put = useCallback((id: string, entry: SummaryEntry | null) => {
    setEntries((current) => {
      const next = new Map(current);
      if (entry === null) next.delete(id);
      else next.set(id, entry);
      return next;
    });
  }, []);

  /** A running summary's progress: lands only while its entry is there (its message not deleted meanwhile). */
  const progress = useCallback((id: string, entry: SummaryEntry) => {
    setEntries((current) => {
      if (!current.has(id)) return current;
      const next = new Map(current);
      next.set(id, entry);
      return next;
    });
  }, []);

  const { run } = ai;
  const summarize = useCallback(
    (message: MailMessage) => {
      put(message.id, { text: "", busy: true, error: false });
      let delivered = "";
      void run({
        question: SUMMARY_QUESTION,
        context: messageContext(message),
        onPiece: (piece) => {
          delivered += piece;
          progress(message.id, { text: delivered, busy: true, error: false });
        },
      }).then((outcome) => {
        if (outcome.status === "done") progress(message.id, { text: outcome.answer.answer || delivered, busy: false, error: false, cost: outcome.answer.cost });
        else if (outcome.status === "failed") progress(message.id, { text: delivered || outcome.error.text, busy: false, error: true });
      });
    },
    [put, progress, run],
  );

  /** Opening the card: a message without a summary, or with an empty one not running, gets a request. */
  const open = useCallback(
    (message: MailMessage) => {
      const entry = entries.get(message.id);
      if (entry === undefined || (entry.text === "" && !entry.busy)) summarize(message);
    },
    [entries, summarize],
  );

  const drop = useCallback((id: string) => put(id, null), [put]);
  return { entries, open, drop };
}
