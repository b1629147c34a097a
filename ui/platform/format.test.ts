import { describe, expect, it } from "vitest";
import { formatSize } from "./format";

describe("formatSize", () => {
  it.each([
    [0, "—"],
    [undefined, "—"],
    [null, "—"],
    [1, "1 B"],
    [500, "500 B"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
    [1536, "1.5 KB"],
    [10240, "10 KB"],
    [10700, "10 KB"],
    [1048576, "1.0 MB"],
    [5.5 * 1024 ** 3, "5.5 GB"],
    [1024 ** 4, "1.0 TB"],
    [2048 * 1024 ** 4, "2048 TB"],
  ])("formats %s as %s", (bytes, text) => {
    expect(formatSize(bytes)).toBe(text);
  });
});
