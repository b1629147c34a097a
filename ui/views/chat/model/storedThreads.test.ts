import { describe, expect, it } from "vitest";
import { storedThreads } from "./storedThreads";

const user = { id: "m1", role: "u", time: "09:30", text: "hello", refs: ["a.pdf"] };
const answer = { id: "m2", role: "a", time: "09:31", modelName: "Family 7B", text: "hi", cost: null, generating: false, stopped: false, error: false };
const whole = { id: "t1", title: "Prices", messages: [user, answer], updatedAt: 5, pinnedBy: "kept" };

describe("stored conversations read back", () => {
  it("takes records the view can draw as they are, the very objects, also with fields of their own missing", () => {
    const sparse = { id: "t3", title: "Sparse", updatedAt: 2, messages: [{ id: "m5", role: "a", time: "09:00", text: "no model name", refs: [] }] };
    const [first, second] = storedThreads([whole, sparse]);
    expect(first).toBe(whole);
    expect(second).toBe(sparse);
  });

  it.each([
    ["no messages", { id: "t2", title: "Empty" }, { id: "t2", title: "Empty", messages: [], updatedAt: 0 }],
    ["messages not a list", { id: "t2", title: "T", messages: "x", updatedAt: 3 }, { id: "t2", title: "T", messages: [], updatedAt: 3 }],
    ["no title, a time that is no number", { id: "t2", messages: [], updatedAt: "yesterday" }, { id: "t2", title: "New conversation", messages: [], updatedAt: 0 }],
    [
      "messages that are no record are left out, the others kept in order",
      { id: "t2", title: "T", messages: [null, user, 7, [answer], answer], updatedAt: 1 },
      { id: "t2", title: "T", messages: [user, answer], updatedAt: 1 },
    ],
    [
      "a message whose text is no text gets an empty one, its other fields as they were",
      { id: "t2", title: "T", messages: [{ id: "m3", role: "u", text: 4, extra: 1 }, user], updatedAt: 1 },
      { id: "t2", title: "T", messages: [{ id: "m3", role: "u", text: "", extra: 1 }, user], updatedAt: 1 },
    ],
  ])("%s", (_, stored, expected) => {
    expect(storedThreads([stored, whole])).toEqual([expected, whole]);
  });

  it("leaves out what is no conversation, and reads anything but a list as none", () => {
    expect(storedThreads([null, 3, "t", [], { title: "no id" }, { id: 5 }, whole])).toEqual([whole]);
    expect(storedThreads({ t1: whole })).toEqual([]);
    expect(storedThreads(null)).toEqual([]);
  });
});
