import { useCallback, useEffect, useRef, useState } from "react";
import { getSetting, setSetting } from "../../../data/settings";
import { useAiAction } from "../../../cloud/useAiAction";
import type { Tone } from "../model/ai";
import { messageContext, nextTone, replyQuestion } from "../model/ai";
import { withSignature } from "../model/compose";
import type { MailMessage } from "../model/types";
import type { EmailText } from "./useEmailText";

const DRAFT_DELAY_MS = 500;

const replyDraftKey = (id: string) => `email.reply.draft.${id}`;

/**
 * The reading pane's reply box: one text for the pane, a stored draft per message written a moment
 * after the last change, and AI drafts in the chosen tone.
 */
export function useReply(text: EmailText, signature: string) {
  const ai = useAiAction({ costText: (grouped) => text("email.ai.costLine", { n: grouped }) });
  const [open, setOpen] = useState(false);
  const [value, setValue] = useState("");
  const [drafting, setDrafting] = useState(false);
  const [cost, setCost] = useState<string | null>(null);
  const [tone, setTone] = useState<Tone>("formal");
  const target = useRef<string | null>(null);
  const pending = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const unwritten = useRef<{ id: string; value: string } | null>(null);
  /** The AI draft whose text the box holds; typing, a quick reply or a stored draft takes the box from it. */
  const owner = useRef<object | null>(null);
  const latest = useRef({ value, drafting, signature, tone });
  latest.current = { value, drafting, signature, tone };

  /** Writes the draft still waiting for its moment now: closing the pane or leaving the view keeps it. */
  const flush = useCallback(() => {
    clearTimeout(pending.current);
    const draft = unwritten.current;
    unwritten.current = null;
    if (draft !== null) void setSetting(replyDraftKey(draft.id), draft.value);
  }, []);

  useEffect(() => flush, [flush]);

  const { run } = ai;
  const draft = useCallback(
    (message: MailMessage) => {
      const mine = {};
      owner.current = mine;
      setDrafting(true);
      setValue("");
      setCost(null);
      let delivered = "";
      void run({
        question: replyQuestion(latest.current.tone),
        context: messageContext(message),
        onPiece: (piece) => {
          delivered += piece;
          if (owner.current === mine) setValue(delivered);
        },
      }).then((outcome) => {
        setDrafting(false);
        // Text the user put in the box meanwhile (typed, or another message's stored draft) is never replaced.
        if (owner.current !== mine) return;
        if (outcome.status === "done") {
          setValue(withSignature(outcome.answer.answer || delivered, latest.current.signature));
          if (outcome.answer.tokensSpent > 0) setCost(outcome.answer.cost);
        } else if (outcome.status === "failed") {
          setValue(delivered || text("email.reply.failed", { err: outcome.error.text }));
        }
      });
    },
    [run, text],
  );

  /** Shows or hides the pane for a message; opening brings back its stored draft, or starts an AI draft. */
  const toggle = useCallback(
    (message: MailMessage) => {
      flush();
      if (open && target.current === message.id) {
        setOpen(false);
        return;
      }
      target.current = message.id;
      setOpen(true);
      void getSetting<unknown>(replyDraftKey(message.id), "").then((stored) => {
        if (target.current !== message.id) return;
        if (typeof stored === "string" && stored.trim() !== "") {
          owner.current = null;
          setValue(stored);
        } else if (latest.current.value.trim() === "" && !latest.current.drafting) draft(message);
      });
    },
    [draft, flush, open],
  );

  // While the pane is open, a text that is not blank is kept as the message's draft.
  useEffect(() => {
    const id = target.current;
    if (!open || id === null || value.trim() === "") return;
    unwritten.current = { id, value };
    pending.current = setTimeout(flush, DRAFT_DELAY_MS);
    return () => clearTimeout(pending.current);
  }, [open, value, flush]);

  /** After a send or a delete: the stored draft is cleared and the pane closes empty. */
  const finish = useCallback((id: string) => {
    clearTimeout(pending.current);
    unwritten.current = null;
    owner.current = null;
    void setSetting(replyDraftKey(id), "");
    setOpen(false);
    setValue("");
    setCost(null);
  }, []);

  const close = useCallback(() => {
    flush();
    setOpen(false);
  }, [flush]);
  const cycleTone = useCallback(() => setTone((current) => nextTone(current)), []);
  const change = useCallback((typed: string) => {
    owner.current = null;
    setValue(typed);
  }, []);
  return { open, value, drafting, cost, tone, toggle, change, draft, finish, close, cycleTone };
}
