// Keeps the index worker in step with the views' records: fills it once the data can be read,
// sends only the records a write changed, empties it when the data turns out locked, and asks it
// the typed text, one question in flight, the newest waiting.
//
// Writes are read once writing pauses: typing in a long note writes its list at each key, and
// reading it (and sending the note to the index) each time would be work on every keystroke for
// an index nobody is asking meanwhile. A question, and the palette opening, read them at once.
//
// After each answer the worker works out the answers to the likely next keystrokes; the page keeps
// them while the index stays as it was, so a typed character can be drawn with its results in the
// same frame (a key in the field repaints the page before any message from the worker is read).

import { isStoreLocked } from "../../data/encryptedState";
import { onSettingChanged, onStoreLocked, onWorkData } from "../../data/events";
import { peekValue } from "../../data/workData";
import type { IndexPort } from "../../search/indexPort";
import type { IndexReply, IndexRequest } from "../../search/protocol";
import { questionKey } from "../../search/protocol";
import type { SearchSource } from "../../search/source";
import { SourceTracker } from "../../search/source";
import type { SearchGroup } from "../../search/types";

export type IndexState = "idle" | "building" | "ready" | "locked";

export interface SearchAnswer {
  text: string;
  groups: SearchGroup[];
  /** Records the index held. */
  size: number;
}

/** How many entries go to the worker in one message; the page gets its turn between messages. */
const BATCH = 1000;

const yieldToPage = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/** Writes are read into the index once no other write of a searched key has come for this long. */
export const WRITES_QUIET_MS = 1000;

/** Answers kept for the keystrokes to come: the latest, about a dozen for each question asked. */
const PREPARED_KEPT = 64;

/** The same records, marks and snippets, in the same order. */
export function sameAnswer(a: SearchAnswer, b: SearchAnswer): boolean {
  return a.size === b.size && JSON.stringify(a.groups) === JSON.stringify(b.groups);
}

export class SearchService {
  private readonly trackers = new Map<string, SourceTracker>();
  private work: Promise<void> = Promise.resolve();
  private state: IndexState = "idle";
  private readonly stateListeners = new Set<(state: IndexState) => void>();
  private stops: (() => void)[] = [];
  private seq = 0;
  private inFlight: number | null = null;
  private waiting: { seq: number; text: string; perKind: number; after?: Promise<void> } | null = null;
  private readonly answers = new Map<number, (answer: SearchAnswer | null) => void>();
  /** The latest value written under each searched key, not yet read into the index. */
  private readonly written = new Map<string, unknown>();
  private quietTimer: ReturnType<typeof setTimeout> | null = null;
  /** Changes posted to the index: an answer worked out ahead holds only while none came after it. */
  private changes = 0;
  /** Writes read and not yet sent to the index. */
  private writesInRead = 0;
  /** Answers by question key, all made from the index as the page last changed it. */
  private readonly prepared = new Map<string, { perKind: number; groups: SearchGroup[]; size: number }>();

  constructor(
    private readonly port: IndexPort,
    private readonly sources: readonly SearchSource[],
  ) {
    for (const source of sources) this.trackers.set(source.kind, new SourceTracker(source));
    port.onReply((reply) => this.onReply(reply));
  }

  get indexState(): IndexState {
    return this.state;
  }

  onState(listener: (state: IndexState) => void): () => void {
    this.stateListeners.add(listener);
    return () => this.stateListeners.delete(listener);
  }

  /** Reads every source into the index and follows later writes. */
  start(): void {
    if (this.stops.length > 0) return;
    this.stops = [
      onWorkData((key, value) => {
        if (!this.sources.some((source) => source.key === key)) return;
        this.written.set(key, value);
        if (this.quietTimer !== null) clearTimeout(this.quietTimer);
        this.quietTimer = setTimeout(() => this.readWritten(), WRITES_QUIET_MS);
      }),
      onSettingChanged((key) => {
        for (const source of this.sources) if (source.settings?.includes(key) === true) this.reload(source);
      }),
      onStoreLocked(() => this.lockOut()),
    ];
    this.setState("building");
    this.enqueue(async () => {
      if (await isStoreLocked()) {
        this.lockOut();
        return;
      }
      for (const source of this.sources) {
        if (this.lockedOut()) return;
        if (source.key !== undefined) await this.apply(source, recordsOf(source, await peekValue(source.key)));
        if (source.load !== undefined) await this.apply(source, await loadSafely(source));
      }
      if (this.state === "building") this.setState("ready");
    });
  }

  /** Reads the sources that are not kept in the data map again (the workspace may have changed). */
  refreshLoaded(): void {
    this.readWritten();
    for (const source of this.sources) if (source.load !== undefined) this.reload(source);
  }

  /** The index's answer for `text`, or null when a newer question took its place. */
  search(text: string, perKind = 5): Promise<SearchAnswer | null> {
    if (this.lockedOut()) return Promise.resolve({ text, groups: [], size: 0 });
    // Writes not yet read go first, so that the answer holds what was just typed.
    const read = this.readWritten();
    const seq = ++this.seq;
    const answered = new Promise<SearchAnswer | null>((resolve) => this.answers.set(seq, resolve));
    const after = read ? this.work : this.waiting?.after;
    if (this.inFlight === null) this.send(seq, text, perKind, after);
    else {
      if (this.waiting !== null) this.settle(this.waiting.seq, null);
      this.waiting = { seq, text, perKind, ...(after === undefined ? {} : { after }) };
    }
    return answered;
  }

  /**
   * The index's answer for `text` when it is already in the page (worked out ahead, or asked
   * before) and made from the index as it stands; null otherwise. The question is still to be asked.
   */
  preparedAnswer(text: string, perKind = 5): SearchAnswer | null {
    // Writes not yet in the index would be missing from it, as a question waits for them. (It
    // does not wait for the workspace read again, nor does this.)
    if (this.lockedOut() || this.written.size > 0 || this.writesInRead > 0) return null;
    const found = this.prepared.get(questionKey(text));
    return found === undefined || found.perKind !== perKind ? null : { text, groups: found.groups, size: found.size };
  }

  /** Stops following the data and ends the worker. */
  stop(): void {
    this.dropWritten();
    for (const stop of this.stops) stop();
    this.stops = [];
    for (const seq of [...this.answers.keys()]) this.settle(seq, null);
    this.port.close();
  }

  /** The changes written so far, all sent (for tests and the benchmark). */
  settled(): Promise<void> {
    this.readWritten();
    return this.work;
  }

  /** Queues the reading of the writes not yet read; false when there were none. */
  private readWritten(): boolean {
    if (this.quietTimer !== null) clearTimeout(this.quietTimer);
    this.quietTimer = null;
    if (this.written.size === 0) return false;
    for (const [key, value] of this.written) {
      for (const source of this.sources) {
        if (source.key !== key) continue;
        this.writesInRead++;
        this.enqueue(async () => {
          try {
            await this.apply(source, recordsOf(source, value));
          } finally {
            this.writesInRead--;
          }
        });
      }
    }
    this.written.clear();
    return true;
  }

  private dropWritten(): void {
    if (this.quietTimer !== null) clearTimeout(this.quietTimer);
    this.quietTimer = null;
    this.written.clear();
  }

  /** Asks the index, after `after` when given (the writes it must hold first). */
  private send(seq: number, text: string, perKind: number, after?: Promise<void>): void {
    this.inFlight = seq;
    const post = () => this.port.post({ type: "query", seq, text, perKind });
    if (after === undefined) post();
    else
      void after.then(() => {
        // Not when the service stopped meanwhile (its answers are settled, its worker gone).
        if (this.answers.has(seq)) post();
      });
  }

  private onReply(reply: IndexReply): void {
    if (reply.changes === this.changes && !this.lockedOut()) this.keep(reply.type === "prepared" ? reply.key : questionKey(reply.text), reply);
    if (reply.type === "prepared") return;
    this.settle(reply.seq, this.lockedOut() ? { text: reply.text, groups: [], size: 0 } : reply);
    if (reply.seq !== this.inFlight) return;
    this.inFlight = null;
    const next = this.waiting;
    this.waiting = null;
    if (next !== null) this.send(next.seq, next.text, next.perKind, next.after);
  }

  private keep(key: string, { perKind, groups, size }: { perKind: number; groups: SearchGroup[]; size: number }): void {
    this.prepared.delete(key);
    this.prepared.set(key, { perKind, groups, size });
    if (this.prepared.size > PREPARED_KEPT) this.prepared.delete(this.prepared.keys().next().value as string);
  }

  /** Every change to the index goes through here: the answers made before it no longer hold. */
  private change(request: Exclude<IndexRequest, { type: "query" }>): void {
    this.changes++;
    this.prepared.clear();
    this.port.post(request);
  }

  private settle(seq: number, answer: SearchAnswer | null): void {
    const resolve = this.answers.get(seq);
    this.answers.delete(seq);
    resolve?.(answer === null ? null : { text: answer.text, groups: answer.groups, size: answer.size });
  }

  private reload(source: SearchSource): void {
    if (source.load === undefined) return;
    this.enqueue(async () => this.apply(source, await loadSafely(source)));
  }

  private enqueue(task: () => Promise<void>): void {
    this.work = this.work.then(task).catch(() => undefined);
  }

  private async apply(source: SearchSource, records: readonly unknown[]): Promise<void> {
    if (this.lockedOut()) return;
    const tracker = this.trackers.get(source.kind) as SourceTracker;
    const { put, removed } = await tracker.changes(records, yieldToPage);
    if (this.lockedOut()) return;
    if (removed.length > 0) this.change({ type: "remove", kind: source.kind, ids: removed });
    for (let at = 0; at < put.length; at += BATCH) {
      if (at > 0) await yieldToPage();
      if (this.lockedOut()) return;
      this.change({ type: "put", kind: source.kind, entries: put.slice(at, at + BATCH) });
    }
  }

  /** Read afresh after each await: a lock may come in meanwhile. */
  private lockedOut(): boolean {
    return this.state === "locked";
  }

  private lockOut(): void {
    this.dropWritten();
    this.setState("locked");
    this.change({ type: "clear" });
    for (const tracker of this.trackers.values()) tracker.reset();
  }

  private setState(state: IndexState): void {
    if (this.state === state) return;
    this.state = state;
    for (const listener of this.stateListeners) listener(state);
  }
}

async function loadSafely(source: SearchSource): Promise<readonly unknown[]> {
  try {
    return (await source.load?.()) ?? [];
  } catch {
    return [];
  }
}

function recordsOf(source: SearchSource, stored: unknown): readonly unknown[] {
  try {
    return source.records(stored);
  } catch {
    return [];
  }
}
