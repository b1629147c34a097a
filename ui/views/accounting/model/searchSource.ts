// Ledger entries and invoices or quotes in the search palette: an entry found by its party (ranked
// first), note and category; a document by its code and customer, its customer details and lines.
// Opening either shows its tab in Accounting with the row selected.

import { readRecords } from "../../../data/useRecords";
import { searchSource, timeOfDay } from "../../../search/source";
import type { DocRecord } from "./invoices";
import { TYPE_NAME, parseDoc, totalsOf, shownTotals } from "./invoices";
import type { Tx } from "./ledger";
import { parseTx } from "./ledger";
import { signedDong } from "./money";

export const TX_KEY = "accounting.tx";
export const DOCS_KEY = "accounting.invoices";

export const transactionSearch = searchSource<Tx>({
  kind: "accounting.tx",
  labelKey: "accounting.search.tx",
  label: "Transactions",
  key: TX_KEY,
  records: (stored) => readRecords(stored, { parse: parseTx }),
  entry: (tx) => ({
    id: tx.id,
    title: tx.party,
    fields: [
      { text: tx.note ?? "", rank: 1 },
      { text: tx.category, rank: 1 },
    ],
    time: timeOfDay(tx.date),
    target: { view: "accounting", recordId: tx.id },
    detail: `${tx.date} · ${signedDong(tx.amount, tx.kind === "in")} · ${tx.category}`,
  }),
});

export const documentSearch = searchSource<DocRecord>({
  kind: "accounting.invoices",
  labelKey: "accounting.search.docs",
  label: "Invoices and quotes",
  key: DOCS_KEY,
  records: (stored) => readRecords(stored, { parse: parseDoc }),
  entry: (doc) => ({
    id: doc.id,
    title: doc.customer.trim() === "" ? doc.code : `${doc.code} · ${doc.customer}`,
    fields: [
      { text: `${TYPE_NAME[doc.type]} ${doc.customerInfo}`, rank: 1 },
      { text: doc.note, rank: 2 },
      { text: doc.items.map((item) => item.desc).join(" · "), rank: 2 },
    ],
    time: doc.createdAt,
    target: { view: "accounting", recordId: doc.id },
    detail: `${TYPE_NAME[doc.type]} · ${doc.date} · ${shownTotals(totalsOf(doc)).total}`,
  }),
});
