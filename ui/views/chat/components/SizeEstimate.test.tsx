import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { chatDictionary } from "../dictionary";
import type { ChatText } from "../hooks/useChatText";
import { SizeEstimate } from "./SizeEstimate";

afterEach(cleanup);

const english: ChatText = (key) => chatDictionary.en[key];
const vietnamese: ChatText = (key) => chatDictionary.vi[key];

describe("size estimate line", () => {
  it.each([
    [{ tokens: 999, documents: 2 }, "hi", english, "Est. ~999 tokens · incl. 2 documents"],
    [{ tokens: 1000, documents: 1 }, "", english, "Est. ~1.0k tokens · incl. 1 document"],
    [{ tokens: 120, documents: 0 }, "question", english, "Est. ~120 tokens this turn"],
    [{ tokens: 90, documents: 0 }, "   ", english, "Context ~90 tokens (incl. history)"],
    [{ tokens: 1234, documents: 0 }, "", vietnamese, "Ngữ cảnh ~1.2k token (gồm lịch sử)"],
  ])("%j with composer %j", (estimate, composer, text, expected) => {
    const { container } = render(<SizeEstimate estimate={estimate} composer={composer} text={text} />);
    expect(container.textContent).toBe(expected);
    expect(container.querySelector("strong")?.textContent).toMatch(/^~/);
  });
});
