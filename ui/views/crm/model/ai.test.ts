import { describe, expect, it } from "vitest";
import { badgeOf, contactContext, estimateAction, leadScore, QUESTIONS } from "./ai";
import { sampleContacts } from "./sample";

describe("leadScore", () => {
  it.each<[string, number | null]>([
    ["Score: 85/100 — hot", 85],
    ["2026 was slow; now 55", 6],
    ["100", 100],
    ["1000", 100],
    ["0 of 10", 0],
    ["Score 4567", 7],
    ["no digits here", null],
    ["999 and 998", null],
  ])("%j → %j", (answer, score) => {
    expect(leadScore(answer)).toBe(score);
  });

  it.each<[number, string]>([
    [70, "hot"],
    [69, "warm"],
    [40, "warm"],
    [39, "cold"],
  ])("%i is %s", (score, badge) => {
    expect(badgeOf(score)).toBe(badge);
  });
});

describe("contactContext", () => {
  it("lists the fields that have a value, then the timeline newest first", () => {
    const text = contactContext(sampleContacts()[0]);
    expect(text.split("\n").slice(0, 10)).toEqual([
      "Name: Nguyễn Hoàng Lan",
      "Company: Lan Chi Mart",
      "Title: Director",
      "Deal stage: Negotiating",
      "Lead source: Website / Landing",
      "Account owner: Minh",
      "Region: District 7, HCMC",
      "Tags: High priority, Retail, Q4 budget, 2 branches",
      "Customer since: 03/2026",
      expect.stringMatching(/^Note: Decides fast/),
    ]);
    expect(text).toContain("Interaction timeline (newest → oldest):\n- [24/08/2026] Meeting — 200M package quote: Presented");
  });

  it("writes a dash for no company and says when there is no timeline", () => {
    const bare = { id: "c", init: "A", grad: "", name: "A", co: "", deal: "lost" as const, tags: [], createdAt: "", timeline: [] };
    expect(contactContext(bare)).toBe("Name: A\nCompany: —\nDeal stage: On hold\nInteraction timeline: (none)");
  });

  it("estimates 90 + a quarter of the question and of the context, rounded up", () => {
    const context = "x".repeat(401);
    expect(estimateAction("score", context)).toBe(90 + Math.ceil(QUESTIONS.score.length / 4) + 101);
  });
});
