import { describe, expect, it } from "vitest";
import type { ComposerContent } from "./compose";
import {
  addAttachments,
  clockTime,
  composerFromDraft,
  draftRecord,
  forwardOf,
  replySubject,
  sendProblem,
  sentFromComposer,
  withSignature,
} from "./compose";
import { SAMPLE_MESSAGES } from "./samples";

const at = new Date(2026, 7, 24, 14, 5);
const content = (fields: Partial<ComposerContent>): ComposerContent => ({ to: "", subj: "", body: "", attachments: [], ...fields });

describe("signature", () => {
  it.each([
    ["Hello", "", "Hello"],
    ["Hello", "   ", "Hello"],
    ["Hello  \n\n", "Minh\nKorvane", "Hello\n\nMinh\nKorvane"],
    ["Hello\n\nMinh\nKorvane", "  Minh\nKorvane  ", "Hello\n\nMinh\nKorvane"],
    ["", "Minh", "\n\nMinh"],
  ])("%j with %j", (text, signature, expected) => {
    expect(withSignature(text, signature)).toBe(expected);
  });
});

describe("sending", () => {
  it.each([
    [content({}), "recipient"],
    [content({ body: "Only a body" }), "recipient"],
    [content({ to: "   " }), "recipient"],
    [content({ to: "a@b.vn" }), null],
  ])("%j needs %s", (value, problem) => {
    expect(sendProblem(value)).toBe(problem);
  });

  it("only a recipient, no signature: (no subject) and (no content)", () => {
    const sent = sentFromComposer(content({ to: " lan@x.vn " }), "", at);
    expect(sent).toMatchObject({ folder: "sent", local: true, from: "Me", addr: "lan@x.vn", subj: "(no subject)", snip: "(no content)", body: "", read: true, avatar: "T", time: "02:05 PM", when: ["Today", "02:05 PM"], lbl: { cls: "local", text: "Local" } });
    expect(sent.id).toMatch(/^m_/);
    expect(sent.attachments).toBeUndefined();
  });

  it("with a signature the body is two line feeds and the signature, and the preview is the signature", () => {
    const sent = sentFromComposer(content({ to: "lan@x.vn" }), "Minh — Korvane", at);
    expect(sent.body).toBe("\n\nMinh — Korvane");
    expect(sent.snip).toBe("Minh — Korvane");
  });

  it("keeps attachments", () => {
    const files = [{ name: "a.pdf", path: "/tmp/a.pdf" }];
    expect(sentFromComposer(content({ to: "x@y.vn", attachments: files }), "", at).attachments).toEqual(files);
  });
});

describe("drafts", () => {
  it.each([
    [content({}), "me@x.vn", { from: "Draft", addr: "me@x.vn", subj: "(no subject)", snip: "(no content yet)" }],
    [content({ to: "lan@x.vn", subj: "Plan", body: "\n  \n  first line  \nsecond" }), "me@x.vn", { from: "Draft · lan@x.vn", addr: "lan@x.vn", subj: "Plan", snip: "first line" }],
    [content({ body: "x".repeat(200) }), "", { snip: "x".repeat(120) }],
  ])("%j", (value, from, expected) => {
    const draft = draftRecord(value, from, null, at);
    expect(draft).toMatchObject({ folder: "drafts", local: true, read: true, avatar: "N", time: "Draft", when: ["Draft", "02:05 PM"], lbl: { cls: "local", text: "Draft" }, ...expected });
  });

  it("a linked draft keeps its id", () => {
    expect(draftRecord(content({ to: "a@b.vn" }), "", "m_old", at).id).toBe("m_old");
  });

  it("opening a draft leaves out the account's own address and the (no subject) mark", () => {
    const draft = draftRecord(content({ body: "Hi" }), "Me@X.vn", null, at);
    expect(composerFromDraft(draft, "me@x.vn")).toEqual({ to: "", subj: "", body: "Hi", attachments: [] });
    const addressed = draftRecord(content({ to: "lan@x.vn", subj: "S" }), "me@x.vn", null, at);
    expect(composerFromDraft(addressed, "me@x.vn")).toMatchObject({ to: "lan@x.vn", subj: "S" });
  });
});

describe("attachments", () => {
  it("adds each new path once, named by its last segment", () => {
    const first = addAttachments([], ["/home/ana/Quote.pdf", "C:\\Users\\ana\\b.xlsx"]);
    expect(first).toEqual([
      { name: "Quote.pdf", path: "/home/ana/Quote.pdf" },
      { name: "b.xlsx", path: "C:\\Users\\ana\\b.xlsx" },
    ]);
    expect(addAttachments(first, ["/home/ana/Quote.pdf"])).toEqual(first);
  });
});

describe("forward and reply", () => {
  it("forwards with the header block and the attachments", () => {
    const source = { ...SAMPLE_MESSAGES[1], attachments: [{ name: "q.pdf", path: "/q.pdf" }] };
    const forward = forwardOf(source);
    expect(forward.to).toBe("");
    expect(forward.subj).toBe("Fwd: Quote for Q4 steel & cement shipment");
    expect(forward.body.split("\n").slice(0, 6)).toEqual(["", "", "----- Forwarded message -----", `From: ${source.from} <${source.addr}>`, `Subject: ${source.subj}`, ""]);
    expect(forward.attachments).toEqual(source.attachments);
    expect(forwardOf({ ...source, subj: "Fwd: x" }).subj).toBe("Fwd: x");
  });

  it.each([
    ["Plan", "Re: Plan"],
    ["Re: Plan", "Re: Plan"],
  ])("reply subject of %j", (subject, expected) => {
    expect(replySubject(subject)).toBe(expected);
  });

  it("clock time is two-digit en-US with AM/PM", () => {
    expect(clockTime(new Date(2026, 0, 1, 9, 7))).toBe("09:07 AM");
    expect(clockTime(new Date(2026, 0, 1, 0, 30))).toBe("12:30 AM");
  });
});
