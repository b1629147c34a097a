// Each view's stylesheet styles only its own view: every selector starts at one of the view's own
// classes (its root, a dialog it opens over the page, or a class named after one of them), so a
// rule written for one view cannot restyle another (a bare `.pill:disabled` in the Settings
// stylesheet once restyled every disabled button of the app).

import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";

const UI = join(__dirname, "..");

/** Stylesheet → the classes its selectors may start at. */
const SCOPES: ReadonlyArray<[string, readonly string[]]> = [
  ["views/files/files.css", ["files-view", "files-browser", "files-modal"]],
  ["views/files/duplicates/duplicates.css", ["dup-finder"]],
  ["views/files/assistant/assistant.css", ["files-view", "assistant"]],
  ["views/chat/chat.css", ["chat-view", "chat-model__menu"]],
  ["views/settings/settings.css", ["settings-view", "settings-modal"]],
  ["views/apps/apps.css", ["apps-view"]],
  ["views/accounting/accounting.css", ["accounting-view", "accounting-dialog"]],
  ["views/crm/crm.css", ["crm-view", "crm-modal"]],
  ["views/email/email.css", ["email-view", "email-modal"]],
  ["views/marketing/marketing.css", ["mk-view"]],
  ["views/notes/notes.css", ["notes-view"]],
  ["views/translate/translate.css", ["translate-view"]],
  ["views/buy-tokens/buy-tokens.css", ["buytoken-view"]],
  ["views/referral/referral.css", ["referral-view"]],
  ["views/common/sampleDataBanner.css", ["sample-banner"]],
  ["shell/reward/reward.css", ["reward-live"]],
  ["shell/tour/tour.css", ["tour"]],
  ["shell/locked.css", ["locked-notice"]],
  ["shell/search/search.css", ["search-palette", "titlebar-search"]],
  ["cloud/cloud.css", ["signin-card", "ai-typing"]],
  ["cloud/requestPayload.css", ["ai-payload", "ai-preview"]],
];

/** Splits a selector list at its top-level commas (not those inside :is() or :not()). */
function splitList(list: string): string[] {
  const parts: string[] = [];
  let depth = 0;
  let part = "";
  for (const char of list) {
    if (char === "(") depth += 1;
    if (char === ")") depth -= 1;
    if (char === "," && depth === 0) {
      parts.push(part.trim());
      part = "";
    } else {
      part += char;
    }
  }
  parts.push(part.trim());
  return parts;
}

/** The selectors of the style rules, outside keyframes; those inside @media and the like count. */
export function selectorsOf(css: string): string[] {
  const text = css.replace(/\/\*[\s\S]*?\*\//g, "");
  const found: string[] = [];
  const open: string[] = [];
  let head = "";
  for (const char of text) {
    if (char === "{") {
      const prelude = head.trim();
      const inKeyframes = open.some((kind) => kind.endsWith("keyframes"));
      open.push(prelude.startsWith("@") ? (prelude.split(/\s/)[0] ?? "@") : "rule");
      if (!prelude.startsWith("@") && !inKeyframes) found.push(...splitList(prelude));
      head = "";
    } else if (char === "}") {
      open.pop();
      head = "";
    } else if (char === ";") {
      head = "";
    } else {
      head += char;
    }
  }
  return found;
}

/** Whether the selector starts at one of `roots`, after a theme qualifier on the root element. */
export function startsInScope(selector: string, roots: readonly string[]): boolean {
  const rest = selector.replace(/^(?::root|html)\S*\s+/, "");
  const lead = rest.startsWith(":is(") ? rest.slice(4, rest.indexOf(")")) : (rest.split(/\s*[>+~]\s*|\s+/)[0] ?? "");
  const classes = Array.from(lead.matchAll(/\.([\w-]+)/g), (match) => match[1] ?? "");
  const inRoot = (name: string) => roots.some((root) => name === root || name.startsWith(`${root}--`) || name.startsWith(`${root}__`));
  if (rest.startsWith(":is(")) return classes.length > 0 && classes.every(inRoot);
  return classes.some(inRoot);
}

describe("view stylesheets stay inside their views", () => {
  it.each(SCOPES)("every selector of %s starts at its own classes", (path, roots) => {
    const outside = selectorsOf(readFileSync(join(UI, path), "utf8")).filter((selector) => !startsInScope(selector, roots));
    expect(outside).toEqual([]);
  });

  it.each([
    [".pill:disabled", false],
    [".settings-view .pill:disabled", true],
    [".settings-row .pill", false],
    [".settings-modal .settings-input", true],
    [".settings-view__title", true],
    [".settings-viewer", false],
    [":is(.settings-view, .settings-modal) .pill--ok", true],
    [":is(.settings-view, .files-view) .pill--ok", false],
    [':root[data-theme="light"] .settings-view .x', true],
    [':root[data-theme="light"] .x', false],
    ["button", false],
  ])("%s is inside Settings: %s", (selector, inside) => {
    expect(startsInScope(selector, ["settings-view", "settings-modal"])).toBe(inside);
  });

  it("reads the selectors of nested and grouped rules, and none inside keyframes", () => {
    const css = `/* a, b { } */ .a, .b { x: 1; }\n@media (max-width: 1px) { .c > .d, :is(.e, .f) .g { y: 2; } }\n@keyframes k { from { o: 0; } to { o: 1; } }`;
    expect(selectorsOf(css)).toEqual([".a", ".b", ".c > .d", ":is(.e, .f) .g"]);
  });
});
