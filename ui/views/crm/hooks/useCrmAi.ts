import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { AiAction } from "../../../cloud/useAiAction";
import { useAiAction } from "../../../cloud/useAiAction";
import { cutAiText } from "../model/contacts";
import type { ActionId } from "../model/ai";
import { ACTION_IDS, QUESTIONS, STORED_FIELD, SYSTEM_PROMPT, contactContext } from "../model/ai";
import type { Contact } from "../model/types";

export interface ActionState {
  /** The answer so far. */
  text: string;
  loading: boolean;
  error: string | null;
  done: boolean;
  /** Set by a request that finished in this selection; absent for an answer read back from the contact. */
  model?: string;
  tokens?: number;
}

const IDLE: ActionState = { text: "", loading: false, error: null, done: false };

type States = Record<ActionId, ActionState>;

/** The states a contact's stored answers give: a stored text is a finished action without figures. */
function statesOf(contact: Contact | null): States {
  const states = {} as States;
  for (const action of ACTION_IDS) {
    const stored = contact?.[STORED_FIELD[action]];
    states[action] = stored ? { ...IDLE, text: stored, done: true } : IDLE;
  }
  return states;
}

export interface CrmAi {
  states: States;
  run(action: ActionId): void;
}

/**
 * The four assistant actions on the selected contact. Each has at most one request in flight
 * (running it again stops the earlier one); selecting another contact or leaving the view stops
 * them all, so an answer is stored on the contact it was asked about.
 */
export function useCrmAi(contact: Contact | null, store: (id: string, patch: Partial<Contact>) => void): CrmAi {
  const summary = useAiAction();
  const draft = useAiAction();
  const score = useAiAction();
  const next = useAiAction();
  const actions = useMemo<Record<ActionId, AiAction>>(() => ({ summary, draft, score, next }), [summary, draft, score, next]);
  const actionsRef = useRef(actions);
  const contactRef = useRef(contact);
  useEffect(() => {
    actionsRef.current = actions;
    contactRef.current = contact;
  });

  const [states, setStates] = useState<States>(() => statesOf(contact));
  const statesRef = useRef(states);
  statesRef.current = states;
  const setState = useCallback((action: ActionId, state: ActionState) => setStates((current) => ({ ...current, [action]: state })), []);

  const selectedId = contact?.id ?? null;
  useEffect(() => {
    for (const action of ACTION_IDS) actionsRef.current[action].stop();
    setStates(statesOf(contactRef.current));
  }, [selectedId]);

  const run = useCallback(
    (action: ActionId) => {
      const asked = contactRef.current;
      if (asked === null || statesRef.current[action].loading) return;
      const ai = actionsRef.current[action];
      ai.stop();
      setState(action, { ...IDLE, loading: true });
      let delivered = "";
      void ai
        .run({
          question: QUESTIONS[action],
          context: contactContext(asked),
          system: SYSTEM_PROMPT,
          onPiece: (piece) => {
            delivered = piece;
            setState(action, { ...IDLE, loading: true, text: piece });
          },
        })
        .then((outcome) => {
          if (outcome.status === "stopped") return;
          if (outcome.status === "failed") {
            setState(action, { ...IDLE, error: outcome.error.text });
            return;
          }
          const answer = delivered === "" ? outcome.answer.answer : delivered;
          setState(action, { text: answer, loading: false, error: null, done: true, model: outcome.answer.model, tokens: outcome.answer.tokensSpent });
          store(asked.id, { [STORED_FIELD[action]]: cutAiText(answer) });
        });
    },
    [setState, store],
  );

  return { states, run };
}
