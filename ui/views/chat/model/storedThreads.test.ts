import { describe, expect, it } from "vitest";
import { storedThreads } from "./storedThreads";

const user = { id: "m1", role: "u", time: "09:30", text: "hello", refs: ["a.pdf"] };
const answer = { id: "m2", role: "a", time: "09:31", modelName: "Family 7B", text: "hi", cost: null, generating: false, stopped: false, error: false };
const whole = { id: "t1", title: "Prices", messages: [user, answer], updatedAt: 5, pinnedBy: "kept" };

describe("stored conversations read back", () => {
  it("takes whole records as they are, the very objects", () => {
    const stored = [whole];
    const [thread] = storedThreads(stored);
    expect(thread).toBe(whole);
  });

  it.each([
    ["no messages", { id: "t2", title: "Empty" }, { id: "t2", title: "Empty", messages: [], updatedAt: 0 }],
    ["messages not a list", { id: "t2", title: "T", messages: "x", updatedAt: 3 }, { id: "t2", title: "T", messages: [], updatedAt: 3 }],
    ["no title, a time that is no number", { id: "t2", messages: [], updatedAt: "yesterday" }, { id: "t2", title: "New conversation", messages: [], updatedAt: 0 }],
    [
      "messages that are no record or have no id are left out, the others kept in order",
      { id: "t2", title: "T", messages: [null, user, 7, { role: "u", text: "no id" }, answer], updatedAt: 1 },
      { id: "t2", title: "T", messages: [user, answer], updatedAt: 1 },
    ],
    [
      "a message of another role is left out",
      { id: "t2", title: "T", messages: [{ id: "m9", role: "system", text: "x" }, user], updatedAt: 1 },
      { id: "t2", title: "T", messages: [user], updatedAt: 1 },
    ],
    [
      "a message missing fields gets them empty, its other fields kept",
      { id: "t2", title: "T", messages: [{ id: "m3", role: "u", text: 4, extra: 1 }, { id: "m4", role: "a", text: "ok", cost: 12 }], updatedAt: 1 },
      {
        id: "t2",
        title: "T",
        messages: [
          { id: "m3", role: "u", time: "", text: "", refs: [], extra: 1 },
          { id: "m4", role: "a", time: "", modelName: "", text: "ok", cost: null, generating: false, stopped: false, error: false },
        ],
        updatedAt: 1,
      },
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
