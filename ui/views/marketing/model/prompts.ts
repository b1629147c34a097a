// The texts the studio sends to the AI. They are English whatever the interface language; the
// language of the answer travels in the request's own field.

import { estimateTokens } from "../../../cloud/tokenCounts";

/** One request for marketing copy: the stored English option values and the description. */
export interface ComposeRequest {
  tpl: string;
  platform: string;
  length: string;
  tone: string;
  lang: string;
  brief: string;
}

export type VariantLetter = "B" | "C";

const MAX_TITLE_CHARS = 46;

function optionLines(request: ComposeRequest): string[] {
  return [
    `Platform: ${request.platform}.`,
    `Length: ${request.length}.`,
    `Tone: ${request.tone}.`,
    `Language: ${request.lang}.`,
  ];
}

export function mainPrompt(request: ComposeRequest): string {
  return [
    `Write marketing content of type "${request.tpl}".`,
    ...optionLines(request),
    "",
    "User description / brief:",
    request.brief.trim(),
    "",
    "Requirement: return complete, ready-to-publish content that matches the selected platform and tone; add hashtags or a CTA where appropriate. Return only the post content, with no explanation. Write the content in " +
      request.lang +
      ".",
  ].join("\n");
}

export function variantPrompt(request: ComposeRequest, letter: VariantLetter): string {
  return [
    `Write AN ALTERNATIVE VERSION (variant ${letter}) for the SAME marketing request below.`,
    "Use a COMPLETELY DIFFERENT angle / hook / opening from version A already in the context — do not repeat the ideas, wording, or structure of version A. Try a different emphasis or a fresh angle to make an A/B comparison.",
    "",
    `Content type: "${request.tpl}".`,
    ...optionLines(request),
    "",
    "User description / brief:",
    request.brief.trim(),
    "",
    `Requirement: return only the complete, ready-to-publish post content, with no explanation and no "Variant ${letter}" label. Add hashtags or a CTA where appropriate. Write the content in ${request.lang}.`,
  ].join("\n");
}

/** The context of a variant request: Variant A, which the new take must not repeat. */
export function variantContext(variantA: string): string {
  return "Existing version A (WRITE SOMETHING DIFFERENT, do not repeat):\n" + variantA;
}

/** What a main request is expected to cost, before it is sent. */
export function mainEstimate(request: ComposeRequest): number {
  const brief = request.brief.trim().length;
  return estimateTokens({ inputChars: brief, contextChars: Math.max(0, mainPrompt(request).length - brief) });
}

/** What a variant request is expected to cost: its prompt, and Variant A sent as context. */
export function variantEstimate(request: ComposeRequest, letter: VariantLetter, variantA: string): number {
  const brief = request.brief.trim().length;
  const contextMessage = "Context:\n" + variantContext(variantA);
  return estimateTokens({
    inputChars: brief,
    contextChars: Math.max(0, variantPrompt(request, letter).length - brief) + contextMessage.length,
  });
}

/** The title of a new history item: the description's first line, cut; the template when empty. */
export function titleOf(brief: string, template: string): string {
  const firstLine = (brief.trim().split("\n")[0] ?? "").trim();
  if (firstLine === "") return template;
  const chars = Array.from(firstLine);
  return chars.length > MAX_TITLE_CHARS ? chars.slice(0, MAX_TITLE_CHARS).join("") + "…" : firstLine;
}
