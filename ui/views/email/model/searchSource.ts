// Mail in the search palette: a message found by its subject (ranked first), its sender and
// label, and its text; opening one shows it in Email, selected in a list that shows it (a draft
// opens in the composer).

import { readRecords } from "../../../data/useRecords";
import { searchSource } from "../../../search/source";
import { oneLine } from "../../common/textLines";
import { parseMessage } from "./parse";
import { SAMPLE_MESSAGES } from "./samples";
import type { MailMessage } from "./types";

export const MESSAGES_KEY = "email.messages";

export const mailSearch = searchSource<MailMessage>({
  kind: "email.messages",
  labelKey: "email.search.kind",
  label: "Mail",
  key: MESSAGES_KEY,
  records: (stored) => readRecords(stored, { parse: parseMessage }),
  seed: SAMPLE_MESSAGES,
  entry: (message) => ({
    id: message.id,
    title: message.subj.trim() === "" ? "(no subject)" : message.subj,
    fields: [
      { text: `${message.from} ${message.addr}`, rank: 1 },
      { text: message.lbl?.text ?? "", rank: 1 },
      { text: message.body ?? message.snip, rank: 2 },
    ],
    // Stored messages carry only the words shown for their time: the order of the mailbox stands.
    time: 0,
    target: { view: "email", recordId: message.id },
    detail: oneLine(`${message.from} · ${message.snip}`, 140, ""),
  }),
});
