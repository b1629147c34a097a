import { useSetting } from "../../../data/useSetting";
import { useRecords } from "../../../data/useRecords";
import { LOCAL_ACCOUNT } from "../model/accounts";
import { parseAccount, parseBlocked, parseLabel, parseMessage } from "../model/parse";
import { DEFAULT_LABELS, SAMPLE_MESSAGES } from "../model/samples";
import { MESSAGES_KEY } from "../model/searchSource";

const ACCOUNT_SEED = [LOCAL_ACCOUNT];

const parseText = (stored: unknown) => (typeof stored === "string" ? stored : undefined);

/** The mailbox's stored lists and settings. */
export function useMailData() {
  const messages = useRecords(MESSAGES_KEY, { seed: SAMPLE_MESSAGES, parse: parseMessage });
  const labels = useRecords("email.labels", { seed: DEFAULT_LABELS, parse: parseLabel });
  const accounts = useRecords("email.accounts", { seed: ACCOUNT_SEED, parse: parseAccount });
  const [blocked, setBlocked, blockedLoaded] = useSetting<string[]>("email.blocked", [], { parse: parseBlocked });
  const [signature, setSignature] = useSetting("email.signature", "", { parse: parseText });
  const [activeId, setActiveId] = useSetting("email.activeAccount", "", { parse: parseText });
  return { messages, labels, accounts, blocked, setBlocked, blockedLoaded, signature, setSignature, activeId, setActiveId };
}

export type MailData = ReturnType<typeof useMailData>;
