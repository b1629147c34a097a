import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { ChatMessage } from "../model/types";
import { AnswerBody } from "./AnswerBody";
import { MessageItem } from "./MessageItem";

afterEach(cleanup);

declare global {
  interface Window {
    __pwned?: number;
  }
}

const hostile = [
  "<script>window.__pwned = 1</script>",
  '<img src="x" onerror="window.__pwned = 2">',
  "[click me](javascript:window.__pwned=3)",
  "- <b onmouseover=\"window.__pwned=4\">item</b>",
  "**<svg onload=window.__pwned=5>**",
  "`<iframe src=javascript:window.__pwned=6>`",
  "[[ref:<img src=x onerror=window.__pwned=7>.pdf]]",
  "```",
  "<script>window.__pwned = 8</script>",
].join("\n");

function noActiveContent(root: HTMLElement): void {
  expect(root.querySelectorAll("script, img, iframe, svg[onload], a, b, [onerror], [onload], [onmouseover]")).toHaveLength(0);
  expect(window.__pwned).toBeUndefined();
}

describe("answer rendering", () => {
  it("shows lists, headings, bold, inline code, reference chips and code as elements", () => {
    const { container } = render(
      <AnswerBody text={"## Plan\nIntro with **bold** and `code`, see [[ref:q3.pdf]]\n- one\n- two\n1. first\n```\nraw **text**"} />,
    );
    expect(container.querySelector(".chat-answer__heading strong")?.textContent).toBe("Plan");
    expect(container.querySelector("p:not(.chat-answer__heading) strong")?.textContent).toBe("bold");
    expect(container.querySelector(".chat-inline-code")?.textContent).toBe("code");
    expect(container.querySelector(".chat-ref")?.textContent).toBe("q3.pdf");
    expect(Array.from(container.querySelectorAll("ul > li")).map((li) => li.textContent)).toEqual(["one", "two"]);
    expect(Array.from(container.querySelectorAll("ol > li")).map((li) => li.textContent)).toEqual(["first"]);
    expect(container.querySelector("pre")?.textContent).toBe("raw **text**");
  });

  it("shows markup, scripts and javascript: links in an answer as literal text", () => {
    const { container } = render(<AnswerBody text={hostile} />);
    noActiveContent(container);
    const shown = container.textContent ?? "";
    expect(shown).toContain("<script>window.__pwned = 1</script>");
    expect(shown).toContain('<img src="x" onerror="window.__pwned = 2">');
    expect(shown).toContain("[click me](javascript:window.__pwned=3)");
    expect(container.querySelector(".chat-ref")?.textContent).toBe("<img src=x onerror=window.__pwned=7>.pdf");
    expect(container.querySelector("pre")?.textContent).toBe("<script>window.__pwned = 8</script>");
  });

  it("shows hostile file names and questions literally in a user message", () => {
    const message: ChatMessage = {
      id: "m_1",
      role: "u",
      time: "10:00",
      text: '<img src=x onerror="window.__pwned=9"> **not bold**',
      refs: ['<script>window.__pwned=10</script>.pdf'],
    };
    const { container } = render(
      <MessageItem message={message} thread={null} text={(key) => key} sourceTag="Cloud" running={false} onRegenerate={() => undefined} />,
    );
    noActiveContent(container);
    expect(container.querySelector(".chat-msg__text")?.textContent).toBe('<img src=x onerror="window.__pwned=9"> **not bold**');
    expect(container.querySelector(".chat-ref")?.textContent).toBe("<script>window.__pwned=10</script>.pdf");
  });
});
