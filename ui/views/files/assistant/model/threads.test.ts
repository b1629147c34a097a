import { describe, expect, it } from "vitest";
import type { AssistantMessage } from "./threads";
import { appendMessages, capThreads, dropThreads, firstFreeId, updateMessage } from "./threads";

const message = (id: number, extra: Partial<AssistantMessage> = {}): AssistantMessage => ({ id, role: "u", text: `m${id}`, ...extra });

describe("thread caps", () => {
  it("keeps the 50 most recently created keys; the general thread is pushed out like any other", () => {
    const stored: Record<string, AssistantMessage[]> = { "": [message(1)] };
    for (let i = 1; i <= 50; i++) stored[`/w/f${i}.txt`] = [message(i)];
    const capped = capThreads(stored);
    expect(Object.keys(capped)).toHaveLength(50);
    expect("" in capped).toBe(false);
    expect(Object.keys(capped)[0]).toBe("/w/f1.txt");
    expect(Object.keys(capped).at(-1)).toBe("/w/f50.txt");
  });

  it("drops empty lists before counting, so they never push out a real thread", () => {
    const stored: Record<string, AssistantMessage[]> = {};
    for (let i = 1; i <= 50; i++) stored[`/w/f${i}`] = [message(i)];
    stored["/w/empty"] = [];
    expect(Object.keys(capThreads(stored))).toEqual(Object.keys(stored).slice(0, 50));
  });

  it("keeps the last 40 of 45 messages", () => {
    const list = Array.from({ length: 45 }, (_, i) => message(i + 1));
    const capped = capThreads({ "/w/a": list });
    expect(capped["/w/a"].map((m) => m.id)).toEqual(list.slice(5).map((m) => m.id));
  });

  it("writes a message still generating as not generating, leaving the rest as it is", () => {
    const capped = capThreads({ "/w/a": [message(1), message(2, { role: "a", text: "half", generating: true })] });
    expect(capped["/w/a"][1]).toEqual({ id: 2, role: "a", text: "half", generating: false });
    expect(capped["/w/a"][0]).toEqual(message(1));
  });

  it("keeps the lists of files read and not read, and drops such lists that are not lists of names", () => {
    const kept = message(2, { role: "a", text: "ok", read: ["menu.md", "Q3/prices.txt"], unread: ["photo.jpg"] });
    const junk = { ...message(3, { role: "a", text: "junk" }), read: "menu.md", unread: [1, 2] };
    const capped = capThreads({ "": [kept, junk] });
    expect(capped[""]).toEqual([kept, { id: 3, role: "a", text: "junk" }]);
  });

  it.each([null, "text", 42, [message(1)], undefined])("treats %j as no threads", (stored) => {
    expect(capThreads(stored)).toEqual({});
  });

  it("drops malformed messages and lists that are not lists", () => {
    const capped = capThreads({ "/w/a": [message(1), { id: "x", role: "u", text: "" }, { id: 3, role: "z", text: "" }], "/w/b": "nope" });
    expect(capped).toEqual({ "/w/a": [message(1)] });
  });
});

describe("thread changes", () => {
  it("a new thread goes last, so it is the newest when capped", () => {
    const threads = appendMessages({ "/w/old": [message(1)] }, "/w/new", [message(2)]);
    expect(Object.keys(threads)).toEqual(["/w/old", "/w/new"]);
  });

  it("updates one message by id and leaves an unknown id alone", () => {
    const threads = { "/w/a": [message(1), message(2, { role: "a", text: "", generating: true })] };
    const done = updateMessage(threads, "/w/a", 2, (m) => ({ ...m, text: "answer", generating: false }));
    expect(done["/w/a"][1]).toMatchObject({ text: "answer", generating: false });
    expect(updateMessage(threads, "/w/a", 9, (m) => m)).toBe(threads);
    expect(updateMessage(threads, "/w/none", 1, (m) => m)).toBe(threads);
  });

  it("drops the threads of trashed paths only", () => {
    const threads = { "/w/a": [message(1)], "/w/b": [message(2)], "": [message(3)] };
    expect(Object.keys(dropThreads(threads, ["/w/a", "/w/x"]))).toEqual(["/w/b", ""]);
    expect(dropThreads(threads, ["/w/x"])).toBe(threads);
  });

  it("hands out ids above every stored one and above the clock", () => {
    expect(firstFreeId({ "/w/a": [message(5_000)] }, 1_000)).toBe(5_001);
    expect(firstFreeId({ "/w/a": [message(5)] }, 1_000)).toBe(1_000);
  });
});
