// Self-contained HTML pages for printing and for saving: reports and documents the user hands
// out. Every text put into a page goes through `escapeHtml`; the `html` template tag does that
// for each value it is given, so markup is only ever written by the template itself.

/** The five characters that could end a text or an attribute value early. */
export function escapeHtml(text: string): string {
  return text
    .replace(/&/g, "&amp;")
    .replace(/</g, "&lt;")
    .replace(/>/g, "&gt;")
    .replace(/"/g, "&quot;")
    .replace(/'/g, "&#39;");
}

/** Markup written by a template; a plain string is always treated as text. */
export class SafeHtml {
  readonly markup: string;
  private constructor(markup: string) {
    this.markup = markup;
  }
  /** Only for markup this module builds; the rest of the UI goes through `html`. */
  static trusted(markup: string): SafeHtml {
    return new SafeHtml(markup);
  }
  toString(): string {
    return this.markup;
  }
}

export type HtmlValue = string | number | SafeHtml | null | undefined | false | readonly HtmlValue[];

function render(value: HtmlValue): string {
  if (value === null || value === undefined || value === false) return "";
  if (value instanceof SafeHtml) return value.markup;
  if (Array.isArray(value)) return value.map(render).join("");
  if (typeof value === "number") return escapeHtml(String(value));
  return escapeHtml(value as string);
}

/**
 * Template tag: the literal parts are markup, every value is escaped text, except values that
 * are themselves `html` results (lists of them are joined). `null`, `undefined` and `false`
 * leave nothing, so `${note && html`<p>${note}</p>`}` works.
 */
export function html(strings: TemplateStringsArray, ...values: HtmlValue[]): SafeHtml {
  let markup = strings[0] ?? "";
  values.forEach((value, i) => {
    markup += render(value) + (strings[i + 1] ?? "");
  });
  return SafeHtml.trusted(markup);
}

/** Text with its line breaks kept as <br>. */
export function withLineBreaks(text: string): SafeHtml {
  return SafeHtml.trusted(text.split(/\r\n|\r|\n/).map(escapeHtml).join("<br>"));
}

/**
 * The pages load nothing and run nothing: no script, no frame, no form, no address outside the
 * page; only their own inline style and pictures written into the page as data.
 */
export const PAGE_CONTENT_SECURITY_POLICY =
  "default-src 'none'; script-src 'none'; style-src 'unsafe-inline'; img-src data:; font-src data:; " +
  "base-uri 'none'; form-action 'none'";

/**
 * The look every printed page shares: white page, 32 px around the body on screen and none on
 * paper, the system sans-serif fonts, dark text, the content centred up to `maxWidthPx` wide.
 */
export function pageStyles(maxWidthPx: number): string {
  const width = Math.max(0, Math.round(maxWidthPx));
  return [
    "html { background: #fff; }",
    "body { margin: 0 auto; padding: 32px; max-width: " + width + "px; color: #111; background: #fff;",
    '  font-family: system-ui, -apple-system, "Segoe UI", Roboto, "Noto Sans", "Helvetica Neue", Arial, sans-serif; }',
    "@media print { body { padding: 0; } }",
  ].join("\n");
}

export interface HtmlPage {
  title: string;
  /** The page's language, "en" or "vi". */
  lang: string;
  /** Style sheet text, the caller's own constant. */
  styles?: string;
  body: SafeHtml;
}

/**
 * A whole standalone page: doctype, language, UTF-8, the policy above, a viewport for the device
 * width, the escaped title, the styles and the body.
 */
export function htmlDocument(page: HtmlPage): string {
  // "<" cannot end the style element when written as its CSS escape.
  const styles = (page.styles ?? "").replace(/</g, "\\3c ");
  return [
    "<!doctype html>",
    `<html lang="${escapeHtml(page.lang)}">`,
    "<head>",
    '<meta charset="utf-8">',
    `<meta http-equiv="Content-Security-Policy" content="${escapeHtml(PAGE_CONTENT_SECURITY_POLICY)}">`,
    '<meta name="viewport" content="width=device-width, initial-scale=1">',
    `<title>${escapeHtml(page.title)}</title>`,
    `<style>\n${styles}\n</style>`,
    "</head>",
    `<body>\n${page.body.markup}\n</body>`,
    "</html>",
    "",
  ].join("\n");
}
