// The text receipt of one sample purchase, and the file name offered for it.

import type { SampleTransaction } from "./catalog";
import { groupDots } from "./pricing";

export interface ReceiptLabels {
  title: string;
  sample: string;
  date: string;
  pack: string;
  tokens: string;
  amount: string;
  status: string;
  footer1: string;
  footer2: string;
  /** The row's pack label and status, already translated. */
  packName: string;
  statusName: string;
}

const RULE = "-".repeat(40);
const GAP = "   ";

export function receiptText(row: SampleTransaction, labels: ReceiptLabels): string {
  return [
    labels.title,
    labels.sample,
    RULE,
    `${labels.date}${GAP}${row.date}`,
    `${labels.pack}${GAP}${labels.packName}`,
    `${labels.tokens}${GAP}+${groupDots(row.tokens)}`,
    `${labels.amount}${GAP}S$ ${groupDots(row.amount)}`,
    `${labels.status}${GAP}${labels.statusName}`,
    RULE,
    labels.footer1,
    labels.footer2,
  ].join("\n");
}

/** "26/08/2026", first row → "invoice-26-08-2026-1.txt". */
export function receiptFileName(date: string, position: number): string {
  return `invoice-${date.replaceAll("/", "-")}-${position}.txt`;
}
