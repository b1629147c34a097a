import { describe, expect, it } from "vitest";
import { DRAFT_LIMIT, readDrafts, withDraft, withoutDraft } from "./drafts";

const doc = { name: "a.pdf", path: "/w/a.pdf" };

describe("drafts", () => {
  it.each([
    ["an array", [{ input: "x" }]],
    ["a string", "draft"],
    ["null", null],
    ["a number", 3],
  ])("a stored %s counts as no drafts", (_name, stored) => {
    expect(readDrafts(stored)).toEqual({});
  });

  it("keeps stored drafts and drops malformed attachments", () => {
    const stored = { thr_a: { input: "hi", attached: [doc, { name: 3 }] }, thr_b: "junk" };
    expect(readDrafts(stored)).toEqual({ thr_a: { input: "hi", attached: [doc] } });
  });

  it.each([
    ["text", "  hello ", [], { input: "  hello ", attached: [] }],
    ["only attachments", "", [doc], { input: "", attached: [doc] }],
    ["blank text and nothing attached", " \n ", [], undefined],
  ])("saving %s", (_name, input, attached, expected) => {
    expect(withDraft({ thr_a: { input: "old", attached: [] } }, "thr_a", input, attached).thr_a).toEqual(expected);
  });

  it("stores only name and path of an attachment", () => {
    const rich = { ...doc, content: "secret text", ok: true };
    expect(withDraft({}, "thr_a", "", [rich]).thr_a?.attached).toEqual([doc]);
  });

  it("makes a re-saved draft the newest entry", () => {
    const drafts = withDraft(withDraft(withDraft({}, "thr_a", "1", []), "thr_b", "2", []), "thr_a", "3", []);
    expect(Object.keys(drafts)).toEqual(["thr_b", "thr_a"]);
  });

  it("the 31st draft pushes out the one saved longest ago", () => {
    let drafts = {};
    for (let i = 0; i < DRAFT_LIMIT; i++) drafts = withDraft(drafts, `thr_${i}`, `draft ${i}`, []);
    // Saving an early one again makes it new, so thr_1 is now the oldest.
    drafts = withDraft(drafts, "thr_0", "again", []);
    drafts = withDraft(drafts, "thr_new", "newest", []);
    expect(Object.keys(drafts)).toHaveLength(30);
    expect(Object.keys(drafts)).not.toContain("thr_1");
    expect(Object.keys(drafts)).toContain("thr_0");
    expect(Object.keys(drafts).at(-1)).toBe("thr_new");
  });

  it("removes a draft without touching the others", () => {
    const drafts = withoutDraft({ thr_a: { input: "a", attached: [] }, thr_b: { input: "b", attached: [] } }, "thr_a");
    expect(drafts).toEqual({ thr_b: { input: "b", attached: [] } });
  });
});
