import { describe, expect, it } from "vitest";
import { deleteLabel, nextLabelColor, renameLabel } from "./labels";
import { carriesLabel, shownLabel } from "./mailbox";
import { DEFAULT_LABELS, LABEL_COLORS, SAMPLE_MESSAGES } from "./samples";

describe("labels", () => {
  it("renaming Personal renames the sample that carried it by text, and its row shows it at once", () => {
    const { labels, messages } = renameLabel(DEFAULT_LABELS, SAMPLE_MESSAGES, "lb-pers", "  Family ", "var(--coral)");
    expect(labels.find((label) => label.id === "lb-pers")).toEqual({ id: "lb-pers", text: "Family", color: "var(--coral)", cls: "pers" });
    const seed3 = messages.find((message) => message.id === "seed-3");
    expect(seed3?.lbl).toEqual({ id: "lb-pers", cls: "pers", text: "Family", color: "var(--coral)" });
    expect(shownLabel(seed3?.lbl, labels)?.text).toBe("Family");
    // Messages carrying other labels keep their references untouched.
    expect(messages.find((message) => message.id === "seed-2")?.lbl).toEqual({ cls: "work", text: "Quote" });
  });

  it("a rename reaches messages holding the label's id with an old text", () => {
    const stale = [{ ...SAMPLE_MESSAGES[4], lbl: { id: "lb-track", text: "Before" } }];
    const { messages } = renameLabel(DEFAULT_LABELS, stale, "lb-track", "Later", "var(--green)");
    expect(messages[0].lbl?.text).toBe("Later");
  });

  it("deleting a label clears it from every message carrying it", () => {
    const { labels, messages } = deleteLabel(DEFAULT_LABELS, SAMPLE_MESSAGES, "lb-work");
    expect(labels.map((label) => label.id)).toEqual(["lb-money", "lb-pers", "lb-track"]);
    // seed-1 is labelled "Work" by text (with the money class).
    expect(messages.find((message) => message.id === "seed-1")?.lbl).toBeUndefined();
    expect(messages.filter((message) => carriesLabel(message, DEFAULT_LABELS[0]))).toEqual([]);
    expect(messages.find((message) => message.id === "seed-4")?.lbl?.text).toBe("Bank");
  });

  it.each([0, 1, 4, 5, 7])("with %i labels a new one takes colour (n mod 5)", (count) => {
    const labels = Array.from({ length: count }, (_, i) => ({ id: `l${i}`, text: `L${i}`, color: "x" }));
    expect(nextLabelColor(labels)).toBe(LABEL_COLORS[count % 5]);
  });
});
