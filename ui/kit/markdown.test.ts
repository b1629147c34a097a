import { describe, expect, it } from "vitest";
import { answerBlocks, inlinePieces } from "./markdown";

describe("answer blocks", () => {
  it("switching between bullet and numbered items starts a new list", () => {
    expect(answerBlocks("- a\n* b\n1. one\n2. two\n- c")).toEqual([
      { kind: "list", ordered: false, start: 1, items: ["a", "b"] },
      { kind: "list", ordered: true, start: 1, items: ["one", "two"] },
      { kind: "list", ordered: false, start: 1, items: ["c"] },
    ]);
  });

  it("a blank line or a paragraph closes a list; a numbered list keeps its first number", () => {
    expect(answerBlocks("3. three\n\n4. four\ntext\n- x")).toEqual([
      { kind: "list", ordered: true, start: 3, items: ["three"] },
      { kind: "list", ordered: true, start: 4, items: ["four"] },
      { kind: "paragraph", text: "text" },
      { kind: "list", ordered: false, start: 1, items: ["x"] },
    ]);
  });

  it.each([
    ["# Title", { kind: "heading", text: "Title" }],
    ["###### Six", { kind: "heading", text: "Six" }],
    ["####### Seven", { kind: "paragraph", text: "####### Seven" }],
    ["#NoSpace", { kind: "paragraph", text: "#NoSpace" }],
    ["-not a bullet", { kind: "paragraph", text: "-not a bullet" }],
    ["**bold** start", { kind: "paragraph", text: "**bold** start" }],
    ["trailing spaces   ", { kind: "paragraph", text: "trailing spaces" }],
  ])("%j", (line, block) => {
    expect(answerBlocks(line)).toEqual([block]);
  });

  it("fenced code keeps its lines unchanged and ignores the fence's language", () => {
    expect(answerBlocks("before\n```js\n  let x = 1;\n\n- not a list\n  ```\nafter")).toEqual([
      { kind: "paragraph", text: "before" },
      { kind: "code", lines: ["  let x = 1;", "", "- not a list"] },
      { kind: "paragraph", text: "after" },
    ]);
  });

  it("an unterminated fence shows the rest as code and closes an open list", () => {
    expect(answerBlocks("- item\n```\n# not a heading\n**not bold**")).toEqual([
      { kind: "list", ordered: false, start: 1, items: ["item"] },
      { kind: "code", lines: ["# not a heading", "**not bold**"] },
    ]);
  });
});

describe("inline pieces", () => {
  it.each([
    ["plain", [{ kind: "text", text: "plain" }]],
    [
      "a **b** c",
      [
        { kind: "text", text: "a " },
        { kind: "bold", pieces: [{ kind: "text", text: "b" }] },
        { kind: "text", text: " c" },
      ],
    ],
    ["an **unclosed bold", [{ kind: "text", text: "an **unclosed bold" }]],
    [
      "run `npm **x**` now",
      [
        { kind: "text", text: "run " },
        { kind: "code", text: "npm **x**" },
        { kind: "text", text: " now" },
      ],
    ],
    [
      "see [[ref:q3 report.pdf]]",
      [
        { kind: "text", text: "see " },
        { kind: "ref", name: "q3 report.pdf" },
      ],
    ],
    [
      "**in [[ref:a.pdf]] and `c`**",
      [
        {
          kind: "bold",
          pieces: [
            { kind: "text", text: "in " },
            { kind: "ref", name: "a.pdf" },
            { kind: "text", text: " and " },
            { kind: "code", text: "c" },
          ],
        },
      ],
    ],
  ])("%j", (text, pieces) => {
    expect(inlinePieces(text)).toEqual(pieces);
  });
});
