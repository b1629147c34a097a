import { describe, expect, it } from "vitest";
import { badgeText, kindOf } from "./kinds";

describe("kinds and badges", () => {
  it.each([
    ["pdf", "pdf"],
    ["PDF", "pdf"],
    ["docx", "doc"],
    ["pages", "doc"],
    ["csv", "xls"],
    ["tsv", "xls"],
    ["numbers", "xls"],
    ["svg", "img"],
    ["heic", "img"],
    ["md", "txt"],
    ["json", "txt"],
    ["zip", "file"],
    ["", "file"],
  ])("extension %j is of kind %s", (ext, kind) => {
    expect(kindOf({ is_dir: false, ext })).toBe(kind);
  });

  it("a folder is a folder whatever its name", () => {
    expect(kindOf({ is_dir: true, ext: "pdf" })).toBe("folder");
  });

  it.each([
    [false, "pdf", "PDF"],
    [false, "markdown", "MARK"],
    [false, "", ""],
    [true, "app", ""],
  ])("badge of is_dir=%s ext=%j is %j", (isDir, ext, badge) => {
    expect(badgeText({ is_dir: isDir, ext })).toBe(badge);
  });
});
