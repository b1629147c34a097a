import { describe, expect, it } from "vitest";
import { escapeHtml, html, htmlDocument, PAGE_CONTENT_SECURITY_POLICY, pageStyles, withLineBreaks } from "./html";

describe("escapeHtml", () => {
  it.each([
    ["plain", "Công ty TNHH An Bình", "Công ty TNHH An Bình"],
    ["ampersand first, so entities are not doubled wrongly", "&lt;", "&amp;lt;"],
    ["tag", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"],
    ["double quote", 'a "b"', "a &quot;b&quot;"],
    ["single quote", "O'Brien", "O&#39;Brien"],
    ["all five", `&<>"'`, "&amp;&lt;&gt;&quot;&#39;"],
    ["empty", "", ""],
  ])("%s", (_, text, escaped) => {
    expect(escapeHtml(text)).toBe(escaped);
  });
});

describe("html", () => {
  it("escapes every value and keeps the template's own markup", () => {
    const name = `<img src=x onerror="alert(1)">`;
    expect(html`<td class="party">${name}</td>`.markup).toBe(
      '<td class="party">&lt;img src=x onerror=&quot;alert(1)&quot;&gt;</td>',
    );
  });

  it("keeps nested templates and joins lists of them", () => {
    const rows = ["a&b", "<c>"].map((cell, i) => html`<tr><td>${i + 1}</td><td>${cell}</td></tr>`);
    expect(html`<table>${rows}</table>`.markup).toBe(
      "<table><tr><td>1</td><td>a&amp;b</td></tr><tr><td>2</td><td>&lt;c&gt;</td></tr></table>",
    );
  });

  it.each([null, undefined, false, ""] as const)("leaves nothing for %j", (value) => {
    expect(html`<p>${value}</p>`.markup).toBe("<p></p>");
  });

  it("keeps line breaks of a text as <br> and escapes the lines", () => {
    expect(html`<p>${withLineBreaks("Số 1 <A>\r\nQuận 3\nTP. HCM")}</p>`.markup).toBe(
      "<p>Số 1 &lt;A&gt;<br>Quận 3<br>TP. HCM</p>",
    );
  });
});

describe("htmlDocument", () => {
  const page = htmlDocument({
    title: `Hóa đơn <INV-01> "Q"`,
    lang: "vi",
    styles: pageStyles(720) + '\n.x::after { content: "</style><script>alert(1)</script>"; }',
    body: html`<h1>${"Báo cáo"}</h1>`,
  });
  const parsed = new DOMParser().parseFromString(page, "text/html");

  it("is a standalone UTF-8 page with the language, the escaped title and the body", () => {
    expect(page.startsWith("<!doctype html>\n")).toBe(true);
    expect(parsed.documentElement.lang).toBe("vi");
    expect(parsed.querySelector("meta[charset]")?.getAttribute("charset")).toBe("utf-8");
    expect(parsed.title).toBe(`Hóa đơn <INV-01> "Q"`);
    expect(parsed.querySelector("h1")?.textContent).toBe("Báo cáo");
  });

  it("carries a policy that allows no script and loads nothing", () => {
    const policy = parsed.querySelector('meta[http-equiv="Content-Security-Policy"]')?.getAttribute("content");
    expect(policy).toBe(PAGE_CONTENT_SECURITY_POLICY);
    const directives = new Map(
      PAGE_CONTENT_SECURITY_POLICY.split(";").map((d) => {
        const [name = "", ...values] = d.trim().split(/\s+/);
        return [name, values] as const;
      }),
    );
    expect(directives.get("default-src")).toEqual(["'none'"]);
    expect(directives.get("script-src")).toEqual(["'none'"]);
    expect(directives.get("style-src")).toEqual(["'unsafe-inline'"]);
    expect(directives.get("img-src")).toEqual(["data:"]);
  });

  it("cannot be broken out of through the style sheet", () => {
    expect(parsed.querySelectorAll("script")).toHaveLength(0);
    expect(parsed.querySelectorAll("style")).toHaveLength(1);
    expect(parsed.querySelector("style")?.textContent).toContain("max-width: 720px");
  });

  it("has no padding on paper", () => {
    expect(pageStyles(860)).toMatch(/@media print \{ body \{ padding: 0; \} \}/);
  });
});
