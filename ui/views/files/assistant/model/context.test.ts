import { describe, expect, it } from "vitest";
import type { DirEntry } from "../../../../platform/files";
import { fileContext, fileHeader, folderContext, localAnswerKey } from "./context";

const entry: DirEntry = {
  name: "notes.txt",
  path: "/w/notes.txt",
  is_dir: false,
  size: 1536,
  modified: new Date(2024, 0, 2, 3, 4).getTime() / 1000,
  ext: "txt",
};

describe("assistant context", () => {
  it("heads a file's context with its name, path, size and time", () => {
    expect(fileHeader(entry)).toBe("File: notes.txt\nPath: /w/notes.txt\nSize: 1.5 KB\nModified: 02/01/2024, 03:04");
  });

  it.each([
    [false, "Content:\nhello"],
    [true, "Content (excerpt — file is longer):\nhello"],
  ])("truncated=%s labels the text %j", (truncated, tail) => {
    expect(fileContext(entry, { text: "hello", truncated })).toBe(`${fileHeader(entry)}\n\n${tail}`);
  });

  it("describes the folder, or the folder and the selected names", () => {
    expect(folderContext("/w", [])).toBe("Current folder: /w");
    expect(folderContext("/w", ["b.txt", "a.pdf"])).toBe("Folder: /w\nSelected files: b.txt, a.pdf");
  });

  it.each([
    ["image", "files.ai.needVision"],
    ["legacy-doc", "files.ai.legacyDoc"],
    ["scan", "files.ai.needOcr"],
    ["empty", "files.ai.emptyDoc"],
    ["error", "files.ai.readErr"],
    ["binary", "files.ai.binaryDoc"],
    [undefined, "files.ai.readErr"],
  ])("reason %s is answered locally with %s", (reason, key) => {
    expect(localAnswerKey(reason)).toBe(key);
  });
});
