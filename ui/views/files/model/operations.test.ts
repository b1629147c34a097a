import { describe, expect, it } from "vitest";
import type { DirEntry } from "../../../platform/files";
import { clipboardAfterPaste, nameProblem, planPaste } from "./operations";

const file: DirEntry = { name: "a.txt", path: "/w/a.txt", is_dir: false, size: 1, modified: 1, ext: "txt" };
const dir: DirEntry = { name: "Docs", path: "/w/Docs", is_dir: true, size: 0, modified: 1, ext: "" };

describe("paste rules", () => {
  it.each([
    ["cut file", { mode: "cut", entry: file }, "/w/Docs", { action: "move", from: "/w/a.txt", toDir: "/w/Docs" }],
    ["copied file", { mode: "copy", entry: file }, "/w/Docs", { action: "copy", from: "/w/a.txt", toDir: "/w/Docs" }],
    ["cut folder into a sibling", { mode: "cut", entry: dir }, "/w/Docsy", { action: "move", from: "/w/Docs", toDir: "/w/Docsy" }],
    ["cut folder into itself", { mode: "cut", entry: dir }, "/w/Docs", { action: "refuse", reason: "intoItself" }],
    ["cut folder below itself", { mode: "cut", entry: dir }, "/w/Docs/2024/Q1", { action: "refuse", reason: "intoItself" }],
    ["copied folder into itself", { mode: "copy", entry: dir }, "/w/Docs/", { action: "refuse", reason: "intoItself" }],
  ] as const)("%s", (_, clipboard, folder, plan) => {
    expect(planPaste(clipboard, folder)).toEqual(plan);
  });

  it("a cut is used up by its paste, a copy stays", () => {
    expect(clipboardAfterPaste({ mode: "cut", entry: file })).toBeNull();
    const copy = { mode: "copy", entry: file } as const;
    expect(clipboardAfterPaste(copy)).toBe(copy);
  });
});

describe("item names", () => {
  it.each([
    ["", "blank"],
    ["   ", "blank"],
    [".", "invalid"],
    [" .. ", "invalid"],
    ["a/b", "invalid"],
    ["../escape", "invalid"],
    ["Reports", null],
    ["  Reports 2024 ", null],
    [".env", null],
  ])("%j is %s", (name, problem) => {
    expect(nameProblem(name)).toBe(problem);
  });
});
