import { describe, expect, it } from "vitest";
import { PACKS } from "./catalog";
import { checkPromo, groupDots, orderTotal, pricePerMillion } from "./pricing";

describe("full-stop grouping", () => {
  it.each([
    [0, "0"],
    [999, "999"],
    [1_000, "1.000"],
    [100_000, "100.000"],
    [2_000_000, "2.000.000"],
    [10_000_000, "10.000.000"],
    [-1_500, "-1.500"],
    [12.6, "13"],
  ])("%d reads %s", (value, text) => {
    expect(groupDots(value)).toBe(text);
  });
});

describe("price per million tokens", () => {
  it("of every pack is the advertised unit price", () => {
    expect(PACKS.map((pack) => pricePerMillion(pack.price, pack.tokens))).toEqual([30, 24, 21, 18]);
  });

  it.each([
    [5, 300_000, 17],
    [1, 3_000_000, 0],
    [7, 2_000_000, 4],
  ])("S$%d for %d tokens rounds to S$%d", (price, tokens, perMillion) => {
    expect(pricePerMillion(price, tokens)).toBe(perMillion);
  });
});

describe("promo codes", () => {
  it.each([
    ["TAKE10", { kind: "applied", code: "TAKE10", percent: 10 }],
    ["  freshie  ", { kind: "applied", code: "FRESHIE", percent: 15 }],
    ["Holiday20", { kind: "applied", code: "HOLIDAY20", percent: 20 }],
    ["\tholiday20\n", { kind: "applied", code: "HOLIDAY20", percent: 20 }],
    ["", { kind: "none" }],
    ["    ", { kind: "none" }],
    ["TAKE 10", { kind: "invalid" }],
    ["TAKE100", { kind: "invalid" }],
    ["FRESHIÉ", { kind: "invalid" }],
  ])("%j gives %j", (text, result) => {
    expect(checkPromo(text)).toEqual(result);
  });
});

describe("discount and total", () => {
  it.each([
    [12, "FRESHIE", 2, 10],
    [3, "FRESHIE", 0, 3],
    [3, "HOLIDAY20", 1, 2],
    [42, "FRESHIE", 6, 36],
    [21, "TAKE10", 2, 19],
    [89, "TAKE10", 9, 80],
    [180, "HOLIDAY20", 36, 144],
    [12, "nope", 0, 12],
    [0, "HOLIDAY20", 0, 0],
  ])("base S$%d with %s: discount %d, total %d", (base, code, discount, total) => {
    expect(orderTotal(base, checkPromo(code))).toEqual({ discount, total });
  });
});
