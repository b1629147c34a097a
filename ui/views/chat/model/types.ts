// The stored shape of conversations and composer drafts. Other parts of the program (the settings
// view's history switch, backups) read these records as they are, so field names stay fixed.

export interface UserMessage {
  id: string;
  role: "u";
  /** "HH:MM" local time of sending. */
  time: string;
  /** The composer text, trimmed; empty when only documents were attached. */
  text: string;
  /** File names of the documents attached to this turn (never their text). */
  refs: string[];
}

export interface AssistantMessage {
  id: string;
  role: "a";
  /** "HH:MM" local time at which the request started. */
  time: string;
  modelName: string;
  /** The answer, the failure's message, or the text kept after a stop. */
  text: string;
  /** The cost line; null until answered and after failures. */
  cost: string | null;
  /** True only while shown and waiting: a generating message is never stored. */
  generating: boolean;
  stopped: boolean;
  error: boolean;
  routerReason?: string;
}

export type ChatMessage = UserMessage | AssistantMessage;

export interface ChatThread {
  id: string;
  title: string;
  messages: ChatMessage[];
  /** Milliseconds since 1970 of the last change of messages. */
  updatedAt: number;
}

export interface DraftAttachment {
  name: string;
  path: string;
}

export interface ChatDraft {
  /** The raw composer text, untrimmed. */
  input: string;
  attached: DraftAttachment[];
}

/** Conversation id to draft, oldest saved first. */
export type ChatDrafts = Record<string, ChatDraft>;

/** A workspace document attached to the next turn, with its extracted text. */
export interface ChatAttachment {
  name: string;
  path: string;
  /** The extracted text, empty when it could not be read. */
  content: string;
  ok: boolean;
  reason?: string;
  truncated: boolean;
}

/** The data-map key of the stored conversations. */
export const THREADS_KEY = "chat.threads";

export const DEFAULT_TITLE = "New conversation";
/** The question of a turn that has documents and no typed text; sent in English in both languages. */
export const DOCUMENTS_ONLY_QUESTION = "Please review the attached documents.";
