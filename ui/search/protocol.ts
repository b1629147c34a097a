// What the page and the index worker say to each other. The worker runs an IndexHost on its
// messages; tests run the same host in the page.

import { fold, foldedWords } from "./fold";
import type { SearchIndex } from "./searchIndex";
import type { SearchEntry, SearchGroup } from "./types";

export type IndexRequest =
  | { type: "put"; kind: string; entries: readonly SearchEntry[] }
  | { type: "remove"; kind: string; ids: readonly string[] }
  | { type: "removeKind"; kind: string }
  | { type: "clear" }
  | { type: "query"; seq: number; text: string; perKind: number };

/** The answer to a question the page asked. */
export interface QueryReply {
  type: "results";
  seq: number;
  text: string;
  perKind: number;
  groups: SearchGroup[];
  /** Records the index holds when it answered. */
  size: number;
  /** How many changes (puts, removes, clears) the index had taken in when it answered. */
  changes: number;
  /** Where the question's time went in the index (read by the benchmark). */
  steps?: Record<string, number>;
  /** When the worker took the question and when it answered, in milliseconds since 1970. */
  trip?: { received: number; answered: number };
}

/**
 * An answer worked out before it was asked: to the last question with one more character typed.
 * It stands for every text of the same `questionKey`.
 */
export interface PreparedReply {
  type: "prepared";
  key: string;
  perKind: number;
  groups: SearchGroup[];
  size: number;
  changes: number;
  /** The worker's time on it, in milliseconds (read by the benchmark). */
  ms: number;
}

export type IndexReply = QueryReply | PreparedReply;

/**
 * What an answer depends on in a text: its distinct folded words, in order. Texts of one key get
 * the same records, marks and snippets ("Hóa " and "hoa" alike).
 */
export function questionKey(text: string): string {
  return foldedWords(text).join(" ");
}

/** Continuations of the last word worked out after each question, the commonest first. */
const NEXT_LETTERS = 6;
/** New words begun after a space, by the commonest initials: fewer when the last word may go on. */
const NEXT_WORDS_AFTER_WORD = 3;
const NEXT_WORDS_AFTER_SPACE = 6;

/**
 * The texts likely typed next after `text`: its last word continued by each character that
 * continues an indexed word, then a new word begun by each of the commonest initials.
 */
export function likelyNext(index: SearchIndex, text: string): string[] {
  const folded = fold(text);
  const lastWord = /[\p{L}\p{N}]+$/u.exec(folded)?.[0];
  const texts: string[] = [];
  if (lastWord !== undefined) for (const char of index.nextCharacters(lastWord, NEXT_LETTERS)) texts.push(folded + char);
  const base = folded.trimEnd();
  for (const initial of index.nextCharacters("", lastWord === undefined ? NEXT_WORDS_AFTER_SPACE : NEXT_WORDS_AFTER_WORD)) {
    texts.push(base === "" ? initial : `${base} ${initial}`);
  }
  return texts;
}

/** Milliseconds since 1970 on the clock the page reads too, so a trip can be timed across threads. */
const clock = () => performance.timeOrigin + performance.now();

/**
 * The index's side of the line: applies the page's changes, answers its questions, and after each
 * answer works out the likely next ones, one per task, so that a question arriving meanwhile waits
 * for one of them at most and drops the rest.
 */
export class IndexHost {
  private changes = 0;
  /** The texts still to be answered ahead, dropped by any message from the page. */
  private ahead: { texts: string[]; perKind: number; done: Set<string> } | null = null;

  constructor(
    private readonly index: SearchIndex,
    private readonly send: (reply: IndexReply) => void,
    /** Runs a task after those already waiting (the page's messages among them). */
    private readonly later: (task: () => void) => void,
  ) {}

  receive(request: IndexRequest): void {
    const received = clock();
    this.ahead = null;
    const { index } = this;
    switch (request.type) {
      case "put":
        for (const entry of request.entries) index.put(request.kind, entry);
        break;
      case "remove":
        for (const id of request.ids) index.remove(request.kind, id);
        break;
      case "removeKind":
        index.removeKind(request.kind);
        break;
      case "clear":
        index.clear();
        break;
      case "query": {
        const t0 = performance.now();
        const groups = index.query(request.text, request.perKind);
        const total = performance.now() - t0;
        const { seq, text, perKind } = request;
        const steps = { ...index.steps, total };
        this.send({ type: "results", seq, text, perKind, groups, size: index.size, changes: this.changes, steps, trip: { received, answered: clock() } });
        if (index.size > 0) this.planAhead(text, perKind);
        return;
      }
    }
    this.changes++;
  }

  private planAhead(text: string, perKind: number): void {
    const ahead = { texts: likelyNext(this.index, text), perKind, done: new Set([questionKey(text)]) };
    this.ahead = ahead;
    this.later(() => this.answerAhead(ahead));
  }

  private answerAhead(ahead: NonNullable<IndexHost["ahead"]>): void {
    if (this.ahead !== ahead) return;
    for (let text = ahead.texts.shift(); text !== undefined; text = ahead.texts.shift()) {
      const key = questionKey(text);
      if (ahead.done.has(key)) continue;
      ahead.done.add(key);
      const { index, changes } = this;
      const t0 = performance.now();
      const groups = index.queryAside(text, ahead.perKind);
      this.send({ type: "prepared", key, perKind: ahead.perKind, groups, size: index.size, changes, ms: performance.now() - t0 });
      break;
    }
    if (ahead.texts.length > 0) this.later(() => this.answerAhead(ahead));
    else this.ahead = null;
  }
}
