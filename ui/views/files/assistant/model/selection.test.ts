import { describe, expect, it } from "vitest";
import type { SelectedText } from "./selection";
import {
  EXCERPT_CHARS,
  MAX_SELECTED_FILES,
  SELECTION_TEXT_BUDGET,
  excerptsOf,
  relativePath,
  selectionRequest,
  termsOf,
} from "./selection";

const readable = (relPath: string, text: string): SelectedText => ({ relPath, document: { text, ok: true } });

describe("relative paths", () => {
  it.each([
    ["/home/ana/Work", "/home/ana/Work", "."],
    ["/home/ana/Work", "/home/ana/Work/menu.txt", "menu.txt"],
    ["/home/ana/Work", "/home/ana/Work/Q3/bills/a.pdf", "Q3/bills/a.pdf"],
    ["/home/ana/Work/", "/home/ana/Work/menu.txt", "menu.txt"],
    ["/home/ana/Work", "/home/ana/Photos/x.jpg", "../Photos/x.jpg"],
    ["/home/ana/Work", "/home/ana", ".."],
    ["/home/ana/Work", "/home/ana/Workshop/a.txt", "../Workshop/a.txt"],
  ])("under %s, %s is %s", (root, path, expected) => {
    expect(relativePath(root, path)).toBe(expected);
  });
});

describe("question words", () => {
  it("keeps words of any script in lower case, without the common ones", () => {
    expect([...termsOf("What is the PRICE of Cà phê sữa đá in menu_2?")]).toEqual(["price", "cà", "phê", "sữa", "đá", "menu", "2"]);
  });
});

describe("excerpts", () => {
  it("cuts after whole lines, and a line longer than an excerpt into excerpt-sized pieces", () => {
    const line = "x".repeat(600);
    expect(excerptsOf([line, line, line].join("\n")).map((piece) => piece.length)).toEqual([1201, 600]);
    expect(excerptsOf("y".repeat(EXCERPT_CHARS * 2 + 10)).map((piece) => piece.length)).toEqual([EXCERPT_CHARS, EXCERPT_CHARS, 10]);
    expect(excerptsOf("\n\n  \n")).toEqual([]);
  });
});

describe("a question about selected files", () => {
  it("sends the text of each file under its relative path, the more relevant file first", () => {
    const request = selectionRequest("What does a latte cost?", "Q3", [
      readable("Q3/opening-hours.txt", "Open 7:00 to 22:00 every day."),
      readable("Q3/menu.md", "# Menu\n- Latte: 45,000 ₫ cost\n- Espresso: 35,000 ₫"),
    ]);
    expect(request.context).toBe(
      [
        "Folder: Q3\nSelected files: Q3/opening-hours.txt, Q3/menu.md",
        "Excerpts of the selected files, the most relevant to the question first:",
        [
          "File: Q3/menu.md (excerpt 1 of 1)\n# Menu\n- Latte: 45,000 ₫ cost\n- Espresso: 35,000 ₫",
          "File: Q3/opening-hours.txt (excerpt 1 of 1)\nOpen 7:00 to 22:00 every day.",
        ].join("\n\n---\n\n"),
      ].join("\n\n"),
    );
    expect(request.read).toEqual(["Q3/opening-hours.txt", "Q3/menu.md"]);
    expect(request.unread).toEqual([]);
  });

  it("puts the most relevant excerpts of long files first and stays within the budget", () => {
    const filler = (word: string) => Array.from({ length: 400 }, (_, i) => `${word} line ${i} of ordinary text`).join("\n");
    const prices = `${filler("alpha")}\nThe price of iced milk coffee is 29,000 dong.\n${filler("beta")}`.slice(0, 16_000);
    const files = [readable("a.txt", filler("gamma").slice(0, 16_000)), readable("b.txt", prices), readable("c.txt", filler("delta").slice(0, 16_000))];
    const request = selectionRequest("iced milk coffee price", ".", files);
    const excerpts = (request.context.split("the most relevant to the question first:\n\n")[1] ?? "").split("\n\n---\n\n");
    expect(excerpts[0]).toMatch(/^File: b\.txt \(excerpt \d+ of \d+\)\n/);
    expect(excerpts[0]).toContain("The price of iced milk coffee is 29,000 dong.");
    // Every file is read, and the file text sent stays within the budget.
    expect(request.read).toEqual(["a.txt", "b.txt", "c.txt"]);
    const sentText = excerpts.map((block) => block.replace(/^File: [^\n]*\n/, "")).join("").length;
    expect(sentText).toBeLessThanOrEqual(SELECTION_TEXT_BUDGET);
    expect(sentText).toBeGreaterThan(SELECTION_TEXT_BUDGET - EXCERPT_CHARS);
    expect(request.context).toMatch(/^Folder: the workspace folder\n/);
  });

  it("names the files it could not read and does not count them as read", () => {
    const request = selectionRequest("summary", ".", [
      { relPath: "photo.jpg", document: { text: "", ok: false, reason: "image" } },
      readable("notes.txt", "Call the supplier on Monday."),
      { relPath: "old.doc", document: { text: "", ok: false, reason: "legacy-doc" } },
    ]);
    expect(request.read).toEqual(["notes.txt"]);
    expect(request.unread).toEqual([
      { relPath: "photo.jpg", reason: "image" },
      { relPath: "old.doc", reason: "legacy-doc" },
    ]);
    expect(request.context.endsWith("their content is NOT available to you — do not guess what they contain: photo.jpg, old.doc")).toBe(true);
  });

  it(`reads at most ${MAX_SELECTED_FILES} files and names the rest as not read`, () => {
    const files = Array.from({ length: MAX_SELECTED_FILES + 2 }, (_, i) => readable(`f${i}.txt`, `text ${i}`));
    const request = selectionRequest("text", ".", files);
    expect(request.read).toHaveLength(MAX_SELECTED_FILES);
    expect(request.unread).toEqual([
      { relPath: `f${MAX_SELECTED_FILES}.txt`, reason: "limit" },
      { relPath: `f${MAX_SELECTED_FILES + 1}.txt`, reason: "limit" },
    ]);
    expect(request.context).not.toContain(`text ${MAX_SELECTED_FILES}`);
  });
});
