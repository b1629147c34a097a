// The mailbox's records as they are stored: messages, labels and mail accounts.

export type FolderKey = "inbox" | "sent" | "drafts" | "scheduled" | "spam" | "archive" | "starred";

/** Where a message is kept; "scheduled" and "starred" are views, not places. */
export type StoredFolder = "inbox" | "sent" | "drafts" | "spam" | "archive";

export const FOLDERS: readonly FolderKey[] = ["inbox", "sent", "drafts", "scheduled", "spam", "archive", "starred"];

export interface LabelRef {
  id?: string;
  /** One of the default labels' style classes ("work", "money", "pers", "track") or "local". */
  cls?: string;
  text: string;
  color?: string;
}

export interface Attachment {
  name: string;
  path: string;
  /** Bytes, when known. */
  size?: number;
}

export interface MailMessage {
  id: string;
  folder: StoredFolder;
  sample?: boolean;
  /** Made on this device: drafts and sent messages. */
  local?: boolean;
  from: string;
  addr: string;
  avatar: string;
  /** The list row's time text. */
  time: string;
  /** The reading pane's two time lines. */
  when: [string, string];
  subj: string;
  snip: string;
  body?: string;
  lbl?: LabelRef;
  starred?: boolean;
  read: boolean;
  prio?: boolean;
  attachments?: Attachment[];
}

export interface Label {
  id: string;
  text: string;
  color: string;
  cls?: string;
}

export type Provider = "gmail" | "outlook" | "icloud" | "custom" | "local";

export interface MailAccount {
  id: string;
  name: string;
  email: string;
  imapHost: string;
  imapPort: number;
  smtpHost: string;
  smtpPort: number;
  username: string;
  provider: Provider;
  createdAt: number;
}
