import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { MarkdownText } from "./MarkdownText";

afterEach(cleanup);

declare global {
  interface Window {
    __pwned?: number;
  }
}

function noActiveContent(root: HTMLElement): void {
  expect(root.querySelectorAll("script, img, iframe, a, b, style, [onerror], [onload], [onmouseover], [href], [src]")).toHaveLength(0);
  expect(window.__pwned).toBeUndefined();
}

describe("answer Markdown", () => {
  it("shows lists, headings, bold, inline code, reference chips and code as elements", () => {
    const { container } = render(
      <MarkdownText text={"## Plan\nIntro with **bold** and `code`, see [[ref:q3.pdf]]\n- one\n- two\n1. first\n```\nraw **text**"} />,
    );
    expect(container.querySelector(".md-text__heading strong")?.textContent).toBe("Plan");
    expect(container.querySelector("p:not(.md-text__heading) strong")?.textContent).toBe("bold");
    expect(container.querySelector(".md-inline-code")?.textContent).toBe("code");
    expect(container.querySelector(".md-ref")?.textContent).toBe("q3.pdf");
    expect(Array.from(container.querySelectorAll("ul > li")).map((li) => li.textContent)).toEqual(["one", "two"]);
    expect(Array.from(container.querySelectorAll("ol > li")).map((li) => li.textContent)).toEqual(["first"]);
    expect(container.querySelector("pre")?.textContent).toBe("raw **text**");
    // Outside the code block nothing of the Markdown syntax is left in what the user reads.
    const prose = Array.from(container.querySelectorAll("p, li")).map((element) => element.textContent).join("\n");
    expect(prose).not.toMatch(/\*\*|```|`|^#|\[\[ref:/m);
  });

  it.each([
    ["a script element", "<script>window.__pwned = 1</script>"],
    ["an image with a handler", '<img src="x" onerror="window.__pwned = 2">'],
    ["a javascript: link", "[click me](javascript:window.__pwned=3)"],
    ["an ordinary link", "[price list](https://example.com/prices)"],
    ["a bare address", "https://example.com/a?b=<c>"],
    ["markup in a list item", '- <b onmouseover="window.__pwned=4">item</b>'],
    ["markup in bold", "**<svg onload=window.__pwned=5>**"],
    ["markup in inline code", "`<iframe src=javascript:window.__pwned=6>`"],
    ["markup in a reference", "[[ref:<img src=x onerror=window.__pwned=7>.pdf]]"],
    ["markup in a code block", "```\n<style>body{display:none}</style>\n```"],
    ["an HTML entity", "Tom &amp; Jerry &lt;b&gt;"],
  ])("shows %s as the characters it is", (_name, hostile) => {
    const { container } = render(<MarkdownText text={hostile} />);
    noActiveContent(container);
    const shown = (container.textContent ?? "").replace(/\s+/g, "");
    // Every character of the answer is still there as text, apart from the Markdown markers.
    const expected = hostile.replace(/```|\*\*|`|\[\[ref:|\]\]|^- /gm, "").replace(/\s+/g, "");
    expect(shown).toBe(expected);
  });
});
