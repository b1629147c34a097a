import { describe, expect, it } from "vitest";
import type { DirEntry } from "../../../../platform/files";
import { fileContext, fileHeader, folderContext, localAnswerKey } from "./context";

const entry: DirEntry = {
  name: "notes.txt",
  path: "/home/ana/Work/notes.txt",
  is_dir: false,
  size: 1536,
  modified: new Date(2024, 0, 2, 3, 4).getTime() / 1000,
  ext: "txt",
};

describe("assistant context", () => {
  it("heads a file's context with its name, path relative to the workspace, size and time", () => {
    expect(fileHeader(entry, "/home/ana/Work")).toBe("File: notes.txt\nPath: notes.txt\nSize: 1.5 KB\nModified: 02/01/2024, 03:04");
    expect(fileHeader({ ...entry, path: "/home/ana/Work/Q3/notes.txt" }, "/home/ana/Work")).toContain("\nPath: Q3/notes.txt\n");
  });

  it.each([
    [false, "Content:\nhello"],
    [true, "Content (excerpt — file is longer):\nhello"],
  ])("truncated=%s labels the text %j", (truncated, tail) => {
    expect(fileContext(entry, "/home/ana/Work", { text: "hello", truncated })).toBe(`${fileHeader(entry, "/home/ana/Work")}\n\n${tail}`);
  });

  it.each([
    ["/home/ana/Work", "Current folder: the workspace folder"],
    ["/home/ana/Work/Q3/bills", "Current folder: Q3/bills"],
    ["/home/ana", "Current folder: .."],
  ])("names the current folder %s relative to the workspace", (folder, expected) => {
    expect(folderContext("/home/ana/Work", folder)).toBe(expected);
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
