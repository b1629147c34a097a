import { describe, expect, it } from "vitest";
import { filesDictionary } from "./dictionary";

// Names of other systems' tools that a Linux desktop does not have.
const otherSystems = /\b(Finder|FileVault|macOS|Mac|Windows|Explorer|BitLocker|iCloud)\b/;

describe("files texts on this desktop", () => {
  it.each([
    ["files.finder", "Show in folder", "Hiện trong thư mục"],
    ["files.ctx.reveal", "Show in folder", "Hiện trong thư mục"],
  ] as const)("%s says %j / %j", (key, en, vi) => {
    expect(filesDictionary.en[key]).toBe(en);
    expect(filesDictionary.vi[key]).toBe(vi);
  });

  it.each(["en", "vi"] as const)("no %s text names another system's tools", (lang) => {
    const named = Object.entries(filesDictionary[lang]).filter(([, text]) => otherSystems.test(text));
    expect(named).toEqual([]);
  });
});
