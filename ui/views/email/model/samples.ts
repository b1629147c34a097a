// What a new mailbox starts with: seven sample messages in the inbox and four labels.

import type { Label, MailMessage } from "./types";

/** The colours a label may take, in the order the editor offers them. */
export const LABEL_COLORS: readonly string[] = ["var(--blue)", "var(--amber)", "var(--violet)", "var(--green)", "var(--coral)"];

export const DEFAULT_LABELS: readonly Label[] = [
  { id: "lb-work", text: "Work", color: "var(--blue)", cls: "work" },
  { id: "lb-money", text: "Finance", color: "var(--amber)", cls: "money" },
  { id: "lb-pers", text: "Personal", color: "var(--violet)", cls: "pers" },
  { id: "lb-track", text: "Follow up", color: "var(--green)", cls: "track" },
];

export const SAMPLE_MESSAGES: readonly MailMessage[] = [
  {
    id: "seed-1",
    folder: "inbox",
    sample: true,
    from: "Trần Thu Hà · Minh Phát Trading",
    addr: "ha.tran@minhphat-trading.vn",
    avatar: "H",
    time: "09:12",
    when: ["Today", "09:12"],
    subj: "August payables reconciliation & payment schedule",
    snip: "Two invoices from August don't match our ledger — could you check them before Friday…",
    body:
      "Hello,\n\nWhile closing August we found two invoices that don't match our ledger: INV-0817 shows 12,400,000 VND on our side and 12,040,000 VND on yours, and INV-0822 is missing from your statement.\n\nCould you check both and confirm the amounts before Friday? Once they agree we will schedule the payment for the first week of September.\n\nBest regards,\nThu Hà",
    lbl: { cls: "money", text: "Work" },
    starred: true,
    read: false,
    prio: true,
  },
  {
    id: "seed-2",
    folder: "inbox",
    sample: true,
    from: "Lê Quốc Bảo · Hòa Bình Building Materials",
    addr: "bao.le@hoabinh-vlxd.vn",
    avatar: "B",
    time: "08:40",
    when: ["Today", "08:40"],
    subj: "Quote for Q4 steel & cement shipment",
    snip: "Please find our updated steel price for the Q4 shipment; the quote is held for 7 days…",
    body:
      "Dear partner,\n\nSteel prices moved again this month, so we have updated the Q4 quote: CB300 rebar is now 14,850,000 VND per tonne, and the cement price is unchanged.\n\nThe quote is held for 7 days. Let us know the quantities and we will book the shipment.\n\nRegards,\nQuốc Bảo",
    lbl: { cls: "work", text: "Quote" },
    read: false,
  },
  {
    id: "seed-3",
    folder: "inbox",
    sample: true,
    from: "Sunflower Kindergarten",
    addr: "office@sunflower-kids.edu.vn",
    avatar: "S",
    time: "Yesterday",
    when: ["Yesterday", ""],
    subj: "Notice of end-of-month parents' meeting",
    snip: "We warmly invite parents to the end-of-month meeting at 6:30 PM on Saturday…",
    body:
      "Dear parents,\n\nWe warmly invite you to the end-of-month parents' meeting at 6:30 PM on Saturday in the main hall.\n\nWe will review the children's progress this month and the plans for the coming term.\n\nSunflower Kindergarten",
    lbl: { cls: "pers", text: "Personal" },
    read: false,
  },
  {
    id: "seed-4",
    folder: "inbox",
    sample: true,
    from: "Saigon Bank Notifications",
    addr: "alerts@saigonbank-notify.vn",
    avatar: "S",
    time: "Yesterday",
    when: ["Yesterday", ""],
    subj: "Account balance change",
    snip: "Your account was credited 45,000,000 VND; the new balance is shown below…",
    body:
      "Your account ending 4821 was credited 45,000,000 VND.\n\nDescription: payment for invoice HD-0915.\nNew balance: 312,480,000 VND.\n\nThis is an automatic message; please do not reply.",
    lbl: { cls: "money", text: "Bank" },
    read: false,
  },
  {
    id: "seed-5",
    folder: "inbox",
    sample: true,
    from: "Internal team",
    addr: "team@korvane-demo.vn",
    avatar: "I",
    time: "Wed",
    when: ["Wed", ""],
    subj: "Weekly meeting minutes & action items",
    snip: "Minutes of this week's meeting, with the action items due Friday…",
    body:
      "Hi all,\n\nMinutes of this week's meeting:\n- Sales pipeline reviewed, three deals moved to negotiation.\n- Warehouse stock count scheduled.\n\nAction items, due Friday:\n1. Minh — send the revised price list.\n2. Lan — confirm the delivery dates with the carrier.\n\nThanks,\nThe team",
    read: true,
  },
  {
    id: "seed-6",
    folder: "inbox",
    sample: true,
    from: "Phạm Anh Tuấn · Đông Á Construction",
    addr: "tuan.pham@donga-construction.vn",
    avatar: "T",
    time: "Tue",
    when: ["Tue", ""],
    subj: "Confirm the site-acceptance schedule",
    snip: "Could we schedule the acceptance inspection for next Thursday…",
    body:
      "Hello,\n\nThe second floor is finished and ready for inspection. Could we schedule the acceptance inspection for next Thursday morning?\n\nPlease confirm the time that suits your team.\n\nThank you,\nAnh Tuấn",
    read: true,
  },
  {
    id: "seed-7",
    folder: "inbox",
    sample: true,
    from: "E-Invoice Service",
    addr: "no-reply@einvoice-service.vn",
    avatar: "E",
    time: "Mon",
    when: ["Mon", ""],
    subj: "August VAT invoice issued",
    snip: "Your VAT invoice for August has been issued; the XML and PDF files are available…",
    body:
      "Your VAT invoice for August has been issued.\n\nInvoice number: 0001284\nTotal including VAT: 27,500,000 VND\n\nThe XML and PDF files are available in your e-invoice account.",
    read: true,
  },
];
