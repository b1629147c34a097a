import { describe, expect, it } from "vitest";
import { estimateTokens } from "../../../cloud/tokenCounts";
import type { ComposeRequest } from "./prompts";
import { mainEstimate, mainPrompt, titleOf, variantContext, variantEstimate, variantPrompt } from "./prompts";

const request: ComposeRequest = {
  tpl: "Marketing Email",
  platform: "Website",
  length: "Long",
  tone: "Elegant, refined",
  lang: "Bilingual (English–Vietnamese)",
  brief: "  Autumn tasting menu for VIP guests.\nBook by Friday.  ",
};

describe("the main prompt", () => {
  it("names the template and every option in its own line, with the trimmed description", () => {
    expect(mainPrompt(request).split("\n")).toEqual([
      'Write marketing content of type "Marketing Email".',
      "Platform: Website.",
      "Length: Long.",
      "Tone: Elegant, refined.",
      "Language: Bilingual (English–Vietnamese).",
      "",
      "User description / brief:",
      "Autumn tasting menu for VIP guests.",
      "Book by Friday.",
      "",
      "Requirement: return complete, ready-to-publish content that matches the selected platform and tone; add hashtags or a CTA where appropriate. Return only the post content, with no explanation. Write the content in Bilingual (English–Vietnamese).",
    ]);
  });

  it.each([
    ["Facebook Post", "Facebook", "Short", "Professional", "English"],
    ["Video Script", "Instagram", "Medium", "Playful, on-trend", "Vietnamese"],
    ["SEO Blog", "Website", "Long", "Energetic, youthful", "English"],
  ])("carries %s / %s / %s / %s / %s unchanged", (tpl, platform, length, tone, lang) => {
    const lines = mainPrompt({ tpl, platform, length, tone, lang, brief: "x" }).split("\n");
    expect(lines.slice(0, 5)).toEqual([`Write marketing content of type "${tpl}".`, `Platform: ${platform}.`, `Length: ${length}.`, `Tone: ${tone}.`, `Language: ${lang}.`]);
    expect(lines.at(-1)).toMatch(new RegExp(`Write the content in ${lang.replace(/[()]/g, "\\$&")}\\.$`));
  });
});

describe("the variant prompt", () => {
  it.each(["B", "C"] as const)("asks for variant %s, a different angle, without its label", (letter) => {
    const lines = variantPrompt(request, letter).split("\n");
    expect(lines[0]).toBe(`Write AN ALTERNATIVE VERSION (variant ${letter}) for the SAME marketing request below.`);
    expect(lines[1]).toMatch(/^Use a COMPLETELY DIFFERENT angle \/ hook \/ opening from version A/);
    expect(lines.slice(2, 9)).toEqual([
      "",
      'Content type: "Marketing Email".',
      "Platform: Website.",
      "Length: Long.",
      "Tone: Elegant, refined.",
      "Language: Bilingual (English–Vietnamese).",
      "",
    ]);
    expect(lines.slice(9, 12)).toEqual(["User description / brief:", "Autumn tasting menu for VIP guests.", "Book by Friday."]);
    expect(lines.at(-1)).toBe(
      `Requirement: return only the complete, ready-to-publish post content, with no explanation and no "Variant ${letter}" label. Add hashtags or a CTA where appropriate. Write the content in Bilingual (English–Vietnamese).`,
    );
  });

  it("sends Variant A as the context to move away from", () => {
    expect(variantContext("Hello A")).toBe("Existing version A (WRITE SOMETHING DIFFERENT, do not repeat):\nHello A");
  });
});

describe("estimates", () => {
  const brief = request.brief.trim().length;
  it("count the description as input and the rest of the prompt as context", () => {
    expect(mainEstimate(request)).toBe(estimateTokens({ inputChars: brief, contextChars: mainPrompt(request).length - brief }));
  });

  it("add the context message of Variant A to a variant's estimate", () => {
    const a = "A".repeat(400);
    const withoutA = estimateTokens({ inputChars: brief, contextChars: variantPrompt(request, "B").length - brief });
    // "Context:\n" and the label line come on top of Variant A's 400 characters.
    const contextChars = ("Context:\n" + variantContext(a)).length;
    expect(variantEstimate(request, "B", a) - withoutA).toBeGreaterThanOrEqual(Math.floor(contextChars / 4));
    expect(variantEstimate(request, "B", a)).toBe(estimateTokens({ inputChars: brief, contextChars: variantPrompt(request, "B").length - brief + contextChars }));
  });

  it("of an empty description is the prompt's frame alone", () => {
    expect(mainEstimate({ ...request, brief: "   " })).toBe(estimateTokens({ contextChars: mainPrompt({ ...request, brief: "" }).length }));
  });
});

describe("the title of a new item", () => {
  it.each([
    ["Spring sale\nsecond line", "Spring sale"],
    ["   \n  padded first line  \nmore", "padded first line"],
    ["x".repeat(46), "x".repeat(46)],
    ["y".repeat(47), "y".repeat(46) + "…"],
    ["Cà phê sữa đá ngon tuyệt vời cho mùa hè năm nay ở Sài Gòn", "Cà phê sữa đá ngon tuyệt vời cho mùa hè năm na…"],
    ["   ", "Video Script"],
  ])("of %j is %j", (brief, title) => {
    expect(titleOf(brief, "Video Script")).toBe(title);
  });
});
