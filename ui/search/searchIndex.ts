// The in-memory index the search answers from: every word of every record, folded, with the ranks
// of the fields it stands in. Words are kept sorted, so a typed word finds every word it begins
// (a prefix is a range of the sorted list). Records are added, changed and removed one at a time;
// nothing here is ever written anywhere.

import { fold, foldedWords, foldMapped, words } from "./fold";
import type { FieldRank, Highlight, SearchEntry, SearchGroup, SearchHit } from "./types";

interface Doc {
  kind: string;
  entry: SearchEntry;
  /** The record's distinct folded words... */
  tokens: string[];
  /** ...and for each, the ranks it stands in as bits (1 << rank). */
  masks: number[];
}

/** A posting is a record number times 8 plus the rank bits of the word in that record. */
const RANK_BITS = 3;
const NO_RANK = 3;
const SNIPPET_LENGTH = 140;
const SNIPPET_LEAD = 40;
/** A question that extends the one before looks only through its records, when they are this few. */
const NARROW_BELOW = 4_000;

function bestRank(mask: number): number {
  return (mask & 1) !== 0 ? 0 : (mask & 2) !== 0 ? 1 : (mask & 4) !== 0 ? 2 : NO_RANK;
}

function keyOf(kind: string, id: string): string {
  return `${kind}\u0000${id}`;
}

function analyse(entry: SearchEntry): { tokens: string[]; masks: number[] } {
  const found = new Map<string, number>();
  const note = (text: string, rank: FieldRank) => {
    for (const word of words(fold(text))) found.set(word, (found.get(word) ?? 0) | (1 << rank));
  };
  note(entry.title, 0);
  for (const field of entry.fields) note(field.text, field.rank);
  // Sorted, so a record's words that begin with a typed word are found by halving.
  const tokens = [...found.keys()].sort();
  return { tokens, masks: tokens.map((token) => found.get(token) as number) };
}

/** The best rank among a record's words that begin with `word`, NO_RANK when none does. */
function rankIn(tokens: readonly string[], masks: readonly number[], word: string): number {
  let rank = NO_RANK;
  for (let i = lowerBound(tokens, word); i < tokens.length && (tokens[i] as string).startsWith(word); i++) {
    rank = Math.min(rank, bestRank(masks[i] as number));
  }
  return rank;
}

/** True when each word of `before` begins the word in the same place of `after`. */
function extendsWords(after: readonly string[], before: readonly string[]): boolean {
  if (before.length === 0 || after.length < before.length) return false;
  for (let i = 0; i < before.length; i++) if (!(after[i] as string).startsWith(before[i] as string)) return false;
  return true;
}

/** First position in the sorted list whose word is not below `word`. */
function lowerBound(list: readonly string[], word: string): number {
  let lo = 0;
  let hi = list.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if ((list[mid] as string) < word) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/** The stretches of `text` where a word begins with one of `query` (folded words). */
export function highlights(text: string, query: readonly string[]): Highlight[] {
  const { folded, from } = foldMapped(text);
  const marks: Highlight[] = [];
  for (const match of folded.matchAll(/[\p{L}\p{N}]+/gu)) {
    const start = match.index;
    let longest = 0;
    for (const word of query) if (word.length > longest && match[0].startsWith(word)) longest = word.length;
    if (longest > 0) marks.push([from[start] as number, from[start + longest] as number]);
  }
  return marks;
}

/** A stretch of a long text around its first highlight, with the highlights moved along. */
export function snippetOf(text: string, query: readonly string[]): { snippet: string; marks: Highlight[] } {
  const flat = text.replace(/\s+/g, " ").trim();
  const marks = highlights(flat, query);
  if (flat.length <= SNIPPET_LENGTH) return { snippet: flat, marks };
  const first = marks[0]?.[0] ?? 0;
  let start = Math.max(0, first - SNIPPET_LEAD);
  if (start > 0) {
    const space = flat.lastIndexOf(" ", start);
    start = space >= 0 && first - space <= SNIPPET_LEAD + 20 ? space + 1 : start;
  }
  const end = Math.min(flat.length, start + SNIPPET_LENGTH);
  const lead = start > 0 ? "…" : "";
  const tail = end < flat.length ? "…" : "";
  const shift = lead.length - start;
  return {
    snippet: lead + flat.slice(start, end) + tail,
    marks: marks.filter(([from, to]) => from >= start && to <= end).map(([from, to]) => [from + shift, to + shift] as const),
  };
}

interface Ranked {
  doc: number;
  rank: number;
  time: number;
}

/** Lower rank first, then the newer record, then the smaller record number (the one added first). */
function before(a: Ranked, b: Ranked): boolean {
  if (a.rank !== b.rank) return a.rank < b.rank;
  if (a.time !== b.time) return a.time > b.time;
  return a.doc < b.doc;
}

export class SearchIndex {
  private docs: (Doc | null)[] = [];
  /** Each record's kind as a number and its time, beside `docs`: the counting pass reads only these. */
  private kindNo: number[] = [];
  private times: number[] = [];
  private readonly kinds: string[] = [];
  private readonly byKey = new Map<string, number>();
  private postings = new Map<string, number[]>();
  /** For each first letter, the records with a word beginning with it (postings as above). */
  private initials = new Map<string, number[]>();
  private sorted: string[] = [];
  /** Words met since the sorted list was last brought up to date. */
  private fresh: string[] = [];
  private dead = 0;
  private stamp = new Int32Array(0);
  private rankOf = new Uint8Array(0);
  private wordRank = new Uint8Array(0);
  private generation = 0;
  /** Bumped by every change: the last question's records hold only while it is unchanged. */
  private version = 0;
  private last: { words: readonly string[]; matched: readonly number[]; version: number } | null = null;

  /** How many records the index holds. */
  get size(): number {
    return this.byKey.size;
  }

  /** Adds a record, or replaces the one of that kind and id. */
  put(kind: string, entry: SearchEntry): void {
    this.version++;
    const key = keyOf(kind, entry.id);
    const old = this.byKey.get(key);
    if (old !== undefined) this.drop(old);
    const no = this.docs.length;
    const { tokens, masks } = analyse(entry);
    this.docs.push({ kind, entry, tokens, masks });
    this.kindNo.push(this.kindNumber(kind));
    this.times.push(entry.time);
    this.byKey.set(key, no);
    this.post(no, tokens, masks);
    this.compactWhenWorthIt();
  }

  remove(kind: string, id: string): void {
    this.version++;
    const key = keyOf(kind, id);
    const no = this.byKey.get(key);
    if (no === undefined) return;
    this.byKey.delete(key);
    this.drop(no);
    this.compactWhenWorthIt();
  }

  /** Forgets every record of a kind. */
  removeKind(kind: string): void {
    this.version++;
    const prefix = keyOf(kind, "");
    for (const [key, no] of this.byKey) {
      if (!key.startsWith(prefix)) continue;
      this.byKey.delete(key);
      this.drop(no);
    }
    this.compactWhenWorthIt();
  }

  clear(): void {
    this.version++;
    this.docs = [];
    this.kindNo = [];
    this.times = [];
    this.byKey.clear();
    this.postings = new Map();
    this.initials = new Map();
    this.sorted = [];
    this.fresh = [];
    this.dead = 0;
  }

  /** The ids of the records of a kind (for tests and for telling what a new list no longer holds). */
  idsOf(kind: string): string[] {
    const prefix = keyOf(kind, "");
    return [...this.byKey.keys()].filter((key) => key.startsWith(prefix)).map((key) => key.slice(prefix.length));
  }

  /**
   * The records in which every word of `text` begins a word, grouped by kind (groups in the order
   * of their best record), at most `perKind` records a group: titles and names first, then details,
   * then body text, and within each the newest first.
   */
  query(text: string, perKind = 5): SearchGroup[] {
    const now = () => performance.now();
    const t0 = now();
    const query = foldedWords(text);
    if (query.length === 0 || this.byKey.size === 0) return [];
    this.settleWords();
    this.fitScratch();
    const t1 = now();
    // Typing on: the records of the question before are the only ones the longer one can find.
    const last = this.last;
    const narrowed = last !== null && last.version === this.version && last.matched.length <= NARROW_BELOW && extendsWords(query, last.words);
    this.lookupMs = 0;
    const matched = narrowed ? this.narrow(last.matched, query, last.words) : this.lookUp(query, now);
    const t2 = now();
    this.last = { words: query, matched, version: this.version };
    const groups = this.group(matched, query, perKind, now);
    const t3 = now();
    this.steps = {
      prepare: t1 - t0,
      lookup: this.lookupMs,
      match: t2 - t1 - this.lookupMs,
      count: this.countMs,
      hits: t3 - t2 - this.countMs,
      matched: matched.length,
      narrowed: narrowed ? 1 : 0,
    };
    return groups;
  }

  /**
   * Answers `text` as `query` does, leaving the question a longer one narrows from as it was: for
   * answers worked out ahead of the typing, between the questions really asked.
   */
  queryAside(text: string, perKind = 5): SearchGroup[] {
    const last = this.last;
    // Narrowing reads the ranks the last question gave its records; a question asked aside may
    // overwrite them.
    const kept = last !== null && last.matched.length <= NARROW_BELOW ? last.matched.map((doc) => this.rankOf[doc] as number) : null;
    try {
      return this.query(text, perKind);
    } finally {
      this.last = last;
      if (last !== null && kept !== null) last.matched.forEach((doc, i) => (this.rankOf[doc] = kept[i] as number));
    }
  }

  /**
   * The characters that continue an indexed word beginning with `prefix` (folded), the one found in
   * the most records' words first, at most `limit`. For an empty prefix, the initials of words.
   */
  nextCharacters(prefix: string, limit: number): string[] {
    const counts = new Map<string, number>();
    if (prefix === "") {
      for (const [initial, list] of this.initials) counts.set(initial, list.length);
    } else {
      this.settleWords();
      for (let i = lowerBound(this.sorted, prefix); i < this.sorted.length; i++) {
        const word = this.sorted[i] as string;
        if (!word.startsWith(prefix)) break;
        if (word.length === prefix.length) continue;
        const char = String.fromCodePoint(word.codePointAt(prefix.length) as number);
        counts.set(char, (counts.get(char) ?? 0) + (this.postings.get(word) as number[]).length);
      }
    }
    return [...counts]
      .sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : 1))
      .slice(0, limit)
      .map(([char]) => char);
  }

  /** The records in which every word of `query` begins a word, from the postings of its words. */
  private lookUp(query: readonly string[], now: () => number): number[] {
    const t0 = now();
    const ranges = query
      .map((word) => {
        // One letter: the records with a word of that initial, listed once each as words are added.
        if (word.length === 1) {
          const list = this.initials.get(word) ?? [];
          return { word, lists: [list], size: list.length };
        }
        const lo = lowerBound(this.sorted, word);
        const hi = lowerBound(this.sorted, `${word}\uffff`);
        const lists: number[][] = [];
        let size = 0;
        for (let i = lo; i < hi; i++) {
          const list = this.postings.get(this.sorted[i] as string) as number[];
          lists.push(list);
          size += list.length;
        }
        return { word, lists, size };
      })
      .sort((a, b) => a.size - b.size);
    this.lookupMs = now() - t0;

    let matched: number[] = [];
    let current = 0;
    ranges.forEach((range, index) => {
      if (index === 0) {
        current = ++this.generation;
        matched = this.scanFirst(range.lists, current);
        return;
      }
      if (matched.length === 0) return;
      const next = ++this.generation;
      matched =
        matched.length * 24 < range.size
          ? this.checkEach(matched, range.word, next)
          : this.scanNext(range.lists, current, next);
      current = next;
    });
    return matched;
  }

  /**
   * The records of the question before in which the words typed since also begin a word. A longer
   * word can only rank a record lower, so the rank is the one before or that of the new words.
   */
  private narrow(candidates: readonly number[], query: readonly string[], before: readonly string[]): number[] {
    const changed = query.filter((word, i) => word !== before[i]);
    const matched: number[] = [];
    for (const doc of candidates) {
      const found = this.docs[doc];
      if (found === null || found === undefined) continue;
      let rank = this.rankOf[doc] as number;
      for (const word of changed) {
        const wordRank = rankIn(found.tokens, found.masks, word);
        if (wordRank === NO_RANK) {
          rank = NO_RANK;
          break;
        }
        if (wordRank > rank) rank = wordRank;
      }
      if (rank === NO_RANK) continue;
      this.rankOf[doc] = rank;
      matched.push(doc);
    }
    return matched;
  }

  /** Where the last question's time went, in milliseconds, and how many records it found. */
  steps: Record<string, number> = {};
  private lookupMs = 0;
  private countMs = 0;

  private scanFirst(lists: readonly (readonly number[])[], mark: number): number[] {
    const matched: number[] = [];
    for (const list of lists) {
      for (const posting of list) {
        const doc = posting >>> RANK_BITS;
        if (this.docs[doc] === null) continue;
        const rank = bestRank(posting & 7);
        if (this.stamp[doc] !== mark) {
          this.stamp[doc] = mark;
          this.rankOf[doc] = rank;
          matched.push(doc);
        } else if (rank < (this.rankOf[doc] as number)) this.rankOf[doc] = rank;
      }
    }
    return matched;
  }

  private scanNext(lists: readonly (readonly number[])[], previous: number, mark: number): number[] {
    const matched: number[] = [];
    for (const list of lists) {
      for (const posting of list) {
        const doc = posting >>> RANK_BITS;
        const seen = this.stamp[doc];
        if (seen !== previous && seen !== mark) continue;
        const rank = bestRank(posting & 7);
        if (seen === previous) {
          this.stamp[doc] = mark;
          this.wordRank[doc] = rank;
          matched.push(doc);
        } else if (rank < (this.wordRank[doc] as number)) this.wordRank[doc] = rank;
      }
    }
    for (const doc of matched) this.rankOf[doc] = Math.max(this.rankOf[doc] as number, this.wordRank[doc] as number);
    return matched;
  }

  /** Few records left: each record's own words are cheaper to look through than the word's postings. */
  private checkEach(candidates: readonly number[], word: string, mark: number): number[] {
    const matched: number[] = [];
    for (const doc of candidates) {
      const { tokens, masks } = this.docs[doc] as Doc;
      const rank = rankIn(tokens, masks, word);
      if (rank === NO_RANK) continue;
      this.stamp[doc] = mark;
      this.rankOf[doc] = Math.max(this.rankOf[doc] as number, rank);
      matched.push(doc);
    }
    return matched;
  }

  /**
   * Counts the matches of each kind and keeps its best few. Most matches of a short word never
   * enter a group's best few: they are counted and passed over without making anything.
   */
  private group(matched: readonly number[], query: readonly string[], perKind: number, now: () => number): SearchGroup[] {
    const t0 = now();
    const slots: { total: number; top: Ranked[] }[] = this.kinds.map(() => ({ total: 0, top: [] }));
    const { kindNo, times, rankOf } = this;
    for (const doc of matched) {
      const slot = slots[kindNo[doc] as number] as { total: number; top: Ranked[] };
      slot.total++;
      const top = slot.top;
      const rank = rankOf[doc] as number;
      const time = times[doc] as number;
      if (top.length === perKind) {
        const last = top[perKind - 1] as Ranked;
        if (rank > last.rank || (rank === last.rank && (time < last.time || (time === last.time && doc > last.doc)))) continue;
      }
      const ranked: Ranked = { doc, rank, time };
      let at = top.length;
      while (at > 0 && before(ranked, top[at - 1] as Ranked)) at--;
      top.splice(at, 0, ranked);
      if (top.length > perKind) top.pop();
    }
    this.countMs = now() - t0;
    const best = new Map(this.kinds.map((kind, no) => [kind, slots[no] as { total: number; top: Ranked[] }]));
    const groups = [...best.entries()]
      .filter(([, slot]) => slot.top.length > 0)
      .map(([kind, slot]) => ({ kind, total: slot.total, hits: slot.top.map((ranked) => this.hit(ranked, query)) }));
    return groups.sort((a, b) => {
      const first = a.hits[0] as SearchHit;
      const second = b.hits[0] as SearchHit;
      return first.rank !== second.rank ? first.rank - second.rank : second.time - first.time;
    });
  }

  private hit(ranked: Ranked, query: readonly string[]): SearchHit {
    const { kind, entry } = this.docs[ranked.doc] as Doc;
    const titleMarks = highlights(entry.title, query);
    let snippet = entry.detail ?? "";
    let snippetMarks: Highlight[] = snippet === "" ? [] : highlights(snippet, query);
    // Found in the title alone: the detail line says enough. Otherwise the field that holds the
    // most of the typed words, the higher-ranked one among equals.
    const titleWords = foldedWords(entry.title);
    const coveredByTitle = query.every((word) => titleWords.some((titleWord) => titleWord.startsWith(word)));
    if (!coveredByTitle) {
      let bestScore = -1;
      for (const field of entry.fields) {
        const folded = foldedWords(field.text);
        const count = query.filter((word) => folded.some((w) => w.startsWith(word))).length;
        if (count === 0) continue;
        const score = count * 4 + (2 - field.rank);
        if (score <= bestScore) continue;
        bestScore = score;
        const cut = snippetOf(field.text, query);
        snippet = cut.snippet;
        snippetMarks = cut.marks;
      }
    }
    return {
      kind,
      id: entry.id,
      title: entry.title,
      titleMarks,
      snippet,
      snippetMarks,
      rank: ranked.rank as FieldRank,
      time: entry.time,
      target: entry.target,
    };
  }

  private post(no: number, tokens: readonly string[], masks: readonly number[]): void {
    for (let i = 0; i < tokens.length; i++) {
      const token = tokens[i] as string;
      let list = this.postings.get(token);
      if (list === undefined) {
        list = [];
        this.postings.set(token, list);
        this.fresh.push(token);
      }
      list.push(no * 8 + (masks[i] as number));
    }
    // The words are sorted: those of one initial stand together, their ranks joined in one entry.
    for (let i = 0; i < tokens.length; ) {
      const initial = (tokens[i] as string)[0] as string;
      let mask = 0;
      for (; i < tokens.length && (tokens[i] as string)[0] === initial; i++) mask |= masks[i] as number;
      let list = this.initials.get(initial);
      if (list === undefined) {
        list = [];
        this.initials.set(initial, list);
      }
      list.push(no * 8 + mask);
    }
  }

  private drop(no: number): void {
    if (this.docs[no] === null) return;
    this.docs[no] = null;
    this.dead++;
  }

  /** When most of the numbered records are gone, numbers them again and forgets the dead postings. */
  private compactWhenWorthIt(): void {
    if (this.dead < 1000 || this.dead < this.byKey.size) return;
    const live = [...this.byKey.entries()];
    const old = this.docs;
    this.docs = [];
    this.kindNo = [];
    this.times = [];
    this.postings = new Map();
    this.initials = new Map();
    this.sorted = [];
    this.fresh = [];
    this.dead = 0;
    for (const [key, no] of live) {
      const doc = old[no] as Doc;
      const renumbered = this.docs.length;
      this.docs.push(doc);
      this.kindNo.push(this.kindNumber(doc.kind));
      this.times.push(doc.entry.time);
      this.byKey.set(key, renumbered);
      this.post(renumbered, doc.tokens, doc.masks);
    }
  }

  /** Merges the words met since the last query into the sorted list. */
  private settleWords(): void {
    if (this.fresh.length === 0) return;
    const added = this.fresh.sort();
    this.fresh = [];
    if (this.sorted.length === 0) {
      this.sorted = added;
      return;
    }
    const merged: string[] = new Array<string>(this.sorted.length + added.length);
    let i = 0;
    let j = 0;
    let k = 0;
    while (i < this.sorted.length && j < added.length) {
      merged[k++] = (this.sorted[i] as string) <= (added[j] as string) ? (this.sorted[i++] as string) : (added[j++] as string);
    }
    while (i < this.sorted.length) merged[k++] = this.sorted[i++] as string;
    while (j < added.length) merged[k++] = added[j++] as string;
    this.sorted = merged;
  }

  private kindNumber(kind: string): number {
    const known = this.kinds.indexOf(kind);
    if (known >= 0) return known;
    this.kinds.push(kind);
    return this.kinds.length - 1;
  }

  private fitScratch(): void {
    if (this.stamp.length >= this.docs.length) return;
    const size = Math.max(1024, this.docs.length * 2);
    this.stamp = new Int32Array(size);
    this.rankOf = new Uint8Array(size);
    this.wordRank = new Uint8Array(size);
    this.generation = 0;
  }
}
