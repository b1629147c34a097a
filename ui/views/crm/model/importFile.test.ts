import { describe, expect, it } from "vitest";
import { IMPORT_LIMIT_BYTES, refusalOf } from "./importFile";

describe("refusalOf", () => {
  it.each<[string, number | null, string | undefined, string | null]>([
    ["a 50 MB file, before reading it", 50 * 1024 * 1024, undefined, "tooLarge"],
    ["just over the limit", IMPORT_LIMIT_BYTES + 1, undefined, "tooLarge"],
    ["at the limit", IMPORT_LIMIT_BYTES, "Name\nAn", null],
    ["a PNG read as text", 2048, "\uFFFDPNG\r\n\u001a\n\u0000\u0000\u0000\rIHDR", "notText"],
    ["a workbook (zip) read as text", 4096, "PK\u0003\u0004\u0014\u0000\u0006\u0000", "notText"],
    ["a file in an older code page", 80, "T\uFFFDn,\uFFFD\uFFFDa ch\uFFFD", "notText"],
    ["Vietnamese UTF-8 text", 80, "Họ tên,Địa chỉ\nĐặng Thu Hà,Quận 1", null],
    ["an unknown size", null, "Name\nAn", null],
  ])("%s", (_, size, text, refusal) => {
    expect(refusalOf(size, text)).toBe(refusal);
  });
});
