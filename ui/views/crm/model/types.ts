// The CRM's records as they are stored: contacts under "crm.contacts", tasks under "crm.tasks".

export type StageId = "new" | "nego" | "won" | "lost";
export type TimelineKind = "call" | "email" | "note" | "meet";
export type TaskKind = "call" | "email" | "doc";

export interface TimelineEntry {
  id: string;
  kind: TimelineKind;
  /** The English kind title at the time of logging ("Call", "Meeting"…), whatever the interface language. */
  title: string;
  /** DD/MM/YYYY. */
  date: string;
  text: string;
}

export interface Contact {
  id: string;
  sample?: boolean;
  /** Avatar initials, fixed when the contact is made. */
  init: string;
  /** Avatar background (a CSS gradient), fixed when the contact is made. */
  grad: string;
  name: string;
  co: string;
  title?: string;
  phone?: string;
  email?: string;
  location?: string;
  source?: string;
  assignee?: string;
  deal: StageId;
  tags: string[];
  note?: string;
  /** "Customer since": MM/YYYY. */
  createdAt: string;
  /** Newest first. */
  timeline: TimelineEntry[];
  aiScore?: string;
  aiNext?: string;
  aiSummary?: string;
  aiDraft?: string;
}

export interface Task {
  id: string;
  contactId: string;
  name: string;
  kind: TaskKind;
  /** "Call · owner: Hà", fixed when the task is made. */
  metaText: string;
  /** YYYY-MM-DD. */
  dueDate?: string;
  done: boolean;
  sample?: boolean;
  /** An older form of the due label, honoured when `dueDate` is absent. */
  dueText?: string;
  dueClass?: string;
}

export interface Stage {
  id: StageId;
  /** The English label: stored in the CSV file, the AI context and the contact form. */
  label: string;
  labelVi: string;
}

/** Pipeline order: board columns, stage pickers, "By stage" sorting and the counters. */
export const STAGES: readonly Stage[] = [
  { id: "new", label: "New lead", labelVi: "Khách mới" },
  { id: "nego", label: "Negotiating", labelVi: "Đang thương lượng" },
  { id: "won", label: "Won", labelVi: "Đã chốt" },
  { id: "lost", label: "On hold", labelVi: "Tạm hoãn" },
];

export const STAGE_IDS: readonly StageId[] = STAGES.map((stage) => stage.id);

export function isStageId(value: unknown): value is StageId {
  return typeof value === "string" && (STAGE_IDS as readonly string[]).includes(value);
}

export function stageLabel(id: StageId): string {
  return STAGES.find((stage) => stage.id === id)?.label ?? "New lead";
}

/** Lead sources the contact form offers, in order; the first is the default. Not translated. */
export const SOURCES = ["Website / Landing", "Google Ads", "Referral", "Event / Webinar", "Imported from file"] as const;
export const DEFAULT_SOURCE = SOURCES[0];
export const IMPORTED_SOURCE = "Imported from file";

export const AI_FIELDS = ["aiSummary", "aiDraft", "aiScore", "aiNext"] as const;
export type AiField = (typeof AI_FIELDS)[number];
/** Stored AI answers are cut to this many characters. */
export const AI_TEXT_LIMIT = 8192;
