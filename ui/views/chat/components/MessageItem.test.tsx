import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { ChatMessage } from "../model/types";
import { MessageItem } from "./MessageItem";

afterEach(cleanup);

declare global {
  interface Window {
    __pwned?: number;
  }
}

function noActiveContent(root: HTMLElement): void {
  expect(root.querySelectorAll("script, img, iframe, svg[onload], a, b, [onerror], [onload], [onmouseover]")).toHaveLength(0);
  expect(window.__pwned).toBeUndefined();
}

const show = (message: ChatMessage) =>
  render(<MessageItem message={message} thread={null} text={(key) => key} sourceTag="Cloud" running={false} onRegenerate={() => undefined} />);

describe("chat messages", () => {
  it("shows hostile file names and questions literally in a user message", () => {
    const { container } = show({
      id: "m_1",
      role: "u",
      time: "10:00",
      text: '<img src=x onerror="window.__pwned=9"> **not bold**',
      refs: ["<script>window.__pwned=10</script>.pdf"],
    });
    noActiveContent(container);
    expect(container.querySelector(".chat-msg__text")?.textContent).toBe('<img src=x onerror="window.__pwned=9"> **not bold**');
    expect(container.querySelector(".chat-ref")?.textContent).toBe("<script>window.__pwned=10</script>.pdf");
  });

  it("draws an answer with the shared Markdown renderer, markup and links as text", () => {
    const { container } = show({
      id: "m_2",
      role: "a",
      time: "10:01",
      modelName: "m",
      text: "**Latte** costs `45,000`\n- <script>window.__pwned=11</script>\n[menu](javascript:window.__pwned=12)",
      cost: null,
      generating: false,
      stopped: false,
      error: false,
    });
    noActiveContent(container);
    expect(container.querySelector(".chat-answer.md-text strong")?.textContent).toBe("Latte");
    expect(container.querySelector(".chat-answer .md-inline-code")?.textContent).toBe("45,000");
    expect(container.querySelector(".chat-answer li")?.textContent).toBe("<script>window.__pwned=11</script>");
    expect(container.textContent).toContain("[menu](javascript:window.__pwned=12)");
  });
});
