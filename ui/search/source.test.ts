import { describe, expect, it } from "vitest";
import { searchSource, SourceTracker, storedList, timeOfDay } from "./source";

interface Note {
  id: string;
  text: string;
}

function noteSource(calls: string[]) {
  return searchSource<Note>({
    kind: "notes",
    labelKey: "notes.kind",
    label: "Notes",
    key: "notes.items",
    entry: (note) => {
      calls.push(note.id);
      if (note.text === "") return null;
      return { id: note.id, title: note.text, fields: [], time: 0, target: { view: "notes", recordId: note.id } };
    },
  });
}

describe("the records of a stored value", () => {
  it.each([
    ["a bare list", [{ id: "a" }], [{ id: "a" }]],
    ["a versioned shape", { version: 2, records: [{ id: "b" }] }, [{ id: "b" }]],
    ["nothing stored", undefined, []],
    ["something else", "text", []],
  ])("from %s", (_case, stored, records) => {
    expect(storedList(stored)).toEqual(records);
  });
});

describe("a source with samples", () => {
  const samples: Note[] = [{ id: "s1", text: "Chào mừng" }];
  const source = searchSource<Note>({
    kind: "notes",
    labelKey: "notes.kind",
    label: "Notes",
    key: "notes.items",
    records: (stored) => storedList(stored).filter((note): note is Note => typeof note === "object" && note !== null && "id" in note),
    seed: samples,
    entry: () => null,
  });

  it.each([
    // Nothing stored yet: the view has never been opened, and will write its samples when it is.
    ["nothing stored", undefined, samples],
    // A list emptied by the user stays empty: the samples are not brought back.
    ["an empty list", [], []],
    ["a stored list", [{ id: "n1", text: "Họp" }], [{ id: "n1", text: "Họp" }]],
    ["something unreadable", "text", []],
  ])("reads %s", (_case, stored, records) => {
    expect(source.records(stored)).toEqual(records);
  });
});

describe("the time of a typed day", () => {
  it.each([
    ["24/08/2026", Date.UTC(2026, 7, 24)],
    ["1/2/2026", Date.UTC(2026, 1, 1)],
    [" 29/02/2028 ", Date.UTC(2028, 1, 29)],
    ["31/04/2026", 0],
    ["29/02/2026", 0],
    ["2026-08-24", 0],
    ["", 0],
  ])("%j", (day, time) => {
    expect(timeOfDay(day)).toBe(time);
  });
});

describe("tracking a source's changes", () => {
  it("sends every record first, then only the changed, new and removed ones", async () => {
    const calls: string[] = [];
    const tracker = new SourceTracker(noteSource(calls));
    const first = [
      { id: "n1", text: "Hóa đơn" },
      { id: "n2", text: "Báo giá" },
      { id: "n3", text: "Hợp đồng" },
    ];
    const initial = await tracker.changes(first);
    expect(initial.put.map((entry) => entry.id)).toEqual(["n1", "n2", "n3"]);
    expect(initial.removed).toEqual([]);

    calls.length = 0;
    // The view's update: one record replaced, one removed, one added, the rest the same objects.
    const second = [{ id: "n4", text: "Ghi chú" }, first[0], { ...first[1], text: "Báo giá mới" }] as Note[];
    const next = await tracker.changes(second);
    expect(next.put.map((entry) => entry.id)).toEqual(["n4", "n2"]);
    expect(next.removed).toEqual(["n3"]);
    expect(calls).toEqual(["n4", "n2"]);
  });

  it("does not send a record read again as a new object with the same content", async () => {
    const tracker = new SourceTracker(noteSource([]));
    await tracker.changes([{ id: "n1", text: "Hóa đơn" }]);
    const again = await tracker.changes(JSON.parse('[{"id":"n1","text":"Hóa đơn"}]') as Note[]);
    expect(again).toEqual({ put: [], removed: [] });
  });

  it.each([
    ["one letter in the middle replaced (same length)", (text: string) => `${text.slice(0, 6000)}X${text.slice(6001)}`, ["n1"]],
    ["a letter typed at the end", (text: string) => `${text}!`, ["n1"]],
    ["the same text made again", (text: string) => [...text].join(""), []],
  ])("reads a long text in full to tell whether it changed: %s", async (_case, edit, put) => {
    const tracker = new SourceTracker(noteSource([]));
    const text = "Doanh thu quý ba tăng đều ở cả ba chi nhánh. ".repeat(300);
    await tracker.changes([{ id: "n1", text }]);
    const next = await tracker.changes([{ id: "n1", text: edit(text) }]);
    expect(next.put.map((entry) => entry.id)).toEqual(put);
  });

  it("drops a record that has become unsearchable and one that throws", async () => {
    const source = noteSource([]);
    const tracker = new SourceTracker({ ...source, entry: (record) => (record === "boom" ? (() => { throw new Error("x"); })() : source.entry(record)) });
    await tracker.changes([{ id: "n1", text: "Hóa đơn" }, { id: "n2", text: "x" }]);
    const next = await tracker.changes([{ id: "n1", text: "" }, "boom", { id: "n2", text: "x" }]);
    expect(next).toEqual({ put: [], removed: ["n1"] });
  });

  it("sends everything again after a reset", async () => {
    const tracker = new SourceTracker(noteSource([]));
    const list = [{ id: "n1", text: "Hóa đơn" }];
    await tracker.changes(list);
    tracker.reset();
    expect((await tracker.changes(list)).put.map((entry) => entry.id)).toEqual(["n1"]);
  });
});
