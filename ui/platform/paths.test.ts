import { describe, expect, it } from "vitest";
import { isImageExt, joinPath, parentDir, trimTrailingSeparators } from "./paths";

describe("parentDir", () => {
  it.each([
    ["/Users", "/"],
    ["/Users/a/", "/Users"],
    ["/Users/a/b.txt", "/Users/a"],
    ["/", "/"],
    ["notes.txt", "/"],
    ["C:\\a\\b", "C:\\a"],
    ["C:\\a\\b\\\\", "C:\\a"],
    ["C:\\", "C:"],
  ])("of %s is %s", (path, parent) => {
    expect(parentDir(path)).toBe(parent);
  });
});

describe("trailing separators and joining", () => {
  it.each([
    ["/data/app///", "/data/app"],
    ["C:\\data\\app\\", "C:\\data\\app"],
    ["/data/app", "/data/app"],
  ])("%s trims to %s", (path, trimmed) => {
    expect(trimTrailingSeparators(path)).toBe(trimmed);
  });

  it.each([
    ["/data/app/", "/data/app/korvane-data.json"],
    ["C:\\data\\app", "C:\\data\\app\\korvane-data.json"],
  ])("joins %s with the folder's own separator", (folder, joined) => {
    expect(joinPath(folder, "korvane-data.json")).toBe(joined);
  });
});

describe("isImageExt", () => {
  it.each(["png", "JPG", "jpeg", "gif", "webp", "bmp", "svg", "avif", "Ico"])("%s is an image", (ext) => {
    expect(isImageExt(ext)).toBe(true);
  });

  it.each(["pdf", "tiff", "", ".png", "heic"])("%j is not", (ext) => {
    expect(isImageExt(ext)).toBe(false);
  });
});
