import { describe, expect, it } from "vitest";
import { containsIgnoringCase, fold, foldedWords, foldMapped } from "./fold";

describe("folding", () => {
  it.each([
    ["Hóa đơn", "hoa don"],
    ["HÓA ĐƠN", "hoa don"],
    ["Đà Nẵng", "da nang"],
    ["Nguyễn Thị Ánh", "nguyen thi anh"],
    ["Thuế GTGT quý 3", "thue gtgt quy 3"],
    ["Café Crème", "cafe creme"],
    ["Invoice MINH Long", "invoice minh long"],
    ["ĐƯỜNG", "duong"],
    ["Đặng Thị Hà", "dang thi ha"],
    ["Tiếng Việt có dấu", "tieng viet co dau"],
    ["Họ tên", "ho ten"],
    ["", ""],
    // Tone marks typed as separate combining characters fold the same as precomposed letters.
    ["ho\u0301a đơn", "hoa don"],
  ])("%s folds to %s", (text, folded) => {
    expect(fold(text)).toBe(folded);
  });

  it("splits into distinct words at anything that is not a letter or a digit", () => {
    expect(foldedWords("Báo-giá #12/2026: báo giá, BÁO giá")).toEqual(["bao", "gia", "12", "2026"]);
  });

  it("maps each folded character back to where it came from", () => {
    const text = "Đơn hóa";
    const { folded, from } = foldMapped(text);
    expect(folded).toBe("don hoa");
    expect(text.slice(from[4], from[7])).toBe("hóa");
    const decomposed = "ho\u0301a x";
    const mapped = foldMapped(decomposed);
    expect(mapped.folded).toBe("hoa x");
    expect(decomposed.slice(mapped.from[0], mapped.from[3])).toBe("ho\u0301a");
  });
});

describe("containing, case aside", () => {
  it.each([
    ["Báo cáo Q3.pdf", "BÁO", true],
    ["ĐƠN HÀNG 12", "đơn hàng", true],
    ["Hóa đơn", "hoa", false],
    ["Invoice", "", true],
    // Characters that mean something in a pattern are taken as themselves.
    ["budget (2).xlsx", "(2).", true],
    ["budget 2 xlsx", "(2).", false],
    ["a.b", "a.b", true],
    ["axb", "a.b", false],
    ["c++ notes", "C++", true],
    ["[draft] $5 ^up | down {x} / \\ ?*", "[DRAFT] $5 ^UP | DOWN {X} / \\ ?*", true],
    ["draft", "[draft]", false],
  ])("%j holds %j: %s", (text, needle, holds) => {
    expect(containsIgnoringCase(needle)(text)).toBe(holds);
  });

  it("gives the same answers as lower-casing both sides, again and again for one needle", () => {
    const names = ["Báo cáo", "BÁO GIÁ", "báo", "bao", "Ảnh Đẹp", "ẢNH", "report", "REPORT", "Ví dụ"];
    for (const needle of ["báo", "ẢNH", "Rep", "ví", "o"]) {
      const contains = containsIgnoringCase(needle);
      for (const name of [...names, ...names]) expect(contains(name)).toBe(name.toLowerCase().includes(needle.toLowerCase()));
    }
  });
});
