import { describe, expect, it } from "vitest";
import type { Tx, ViewPrefs } from "./ledger";
import { DEFAULT_PREFS, chartSpansYears, counterparties, initialsOf, ledgerView, parsePrefs, parseTx, sampleTransactions, vatSummary } from "./ledger";
import { MAX_AMOUNT } from "./money";

let seq = 0;
function tx(date: string, kind: "in" | "out", amount: number, extra: Partial<Tx> = {}): Tx {
  seq++;
  return { id: `tx_${seq}`, date, party: `P${seq}`, kind, amount, category: kind === "in" ? "Sales revenue" : "Utilities", taxRate: 10, status: "ok", ...extra };
}

const prefs = (change: Partial<ViewPrefs> = {}): ViewPrefs => ({ ...DEFAULT_PREFS, ...change });

describe("key figures", () => {
  it("sums the sample ledger", () => {
    const view = ledgerView(sampleTransactions(), DEFAULT_PREFS, "");
    expect(view.figures.revenue).toBe(143_250_000n);
    expect(view.figures.expenses).toBe(93_795_000n);
    expect(view.figures.profit).toBe(49_455_000n);
    expect(view.figures.margin).toBeCloseTo(34.5235, 3);
    expect(view.figures).toMatchObject({ incomeCount: 4, expenseCount: 7, pending: 3, count: 11 });
    expect(view.months).toEqual(["2026-08", "2026-07", "2026-06", "2026-05", "2026-04", "2026-03"]);
    expect(view.scopeMonth).toBe("2026-08");
  });

  it("gives a loss with margin 0 when there is no income", () => {
    const view = ledgerView([tx("01/05/2026", "out", 5_000_000)], DEFAULT_PREFS, "");
    expect(view.figures.profit).toBe(-5_000_000n);
    expect(view.figures.margin).toBe(0);
  });

  it("adds very large amounts to the đồng", () => {
    const list = [tx("01/05/2026", "in", MAX_AMOUNT), tx("02/05/2026", "in", MAX_AMOUNT), tx("03/05/2026", "in", 1)];
    const view = ledgerView(list, DEFAULT_PREFS, "");
    expect(view.figures.revenue).toBe(2n * BigInt(MAX_AMOUNT) + 1n);
    expect(view.figures.revenue.toString()).toBe("18014398509481983");
  });

  it.each([
    ["all", "all", 3, 3],
    ["month", "all", 1, 3],
    ["month", "2026-06", 1, 1],
    ["month", "invalid", 1, 1],
    ["all", "2026-06", 3, 1],
  ] as const)("scope %s with month filter %s covers %d entries and lists %d", (scope, monthFilter, covered, listed) => {
    const list = [tx("10/07/2026", "in", 100), tx("10/06/2026", "in", 200), tx("31/06/2026", "out", 50)];
    const view = ledgerView(list, prefs({ scope, monthFilter }), "");
    expect(view.figures.count).toBe(covered);
    expect(view.listed).toHaveLength(listed);
  });

  it("puts an invalid month filter back to all months once no unreadable date is left", () => {
    const view = ledgerView([tx("10/07/2026", "in", 100)], prefs({ monthFilter: "invalid", scope: "month" }), "");
    expect(view.monthFilter).toBe("all");
    expect(view.scopeMonth).toBe("2026-07");
    expect(view.listed).toHaveLength(1);
  });

  it("puts a month filter back to all months once no entry of that month is left", () => {
    // The month choice offers only months with entries: it would show "All months" over an empty table.
    const view = ledgerView([tx("10/07/2026", "in", 100)], prefs({ monthFilter: "2026-03", scope: "month" }), "");
    expect(view.monthFilter).toBe("all");
    expect(view.scopeMonth).toBe("2026-07");
    expect(view.listed).toHaveLength(1);
  });

  it("has no scope month without readable dates: the month scope then covers everything", () => {
    const view = ledgerView([tx("", "in", 100), tx("32/01/2026", "out", 40)], prefs({ scope: "month" }), "");
    expect(view.scopeMonth).toBeNull();
    expect(view.invalidCount).toBe(2);
    expect(view.figures.count).toBe(2);
    expect(view.chart).toEqual({ months: [], excluded: 2 });
  });
});

describe("filters", () => {
  const list = [
    tx("01/05/2026", "out", 100, { party: "EVN HCMC", category: "Utilities" }),
    tx("01/05/2026", "in", 100, { party: "Minh Long", note: "Inv #A-0241" }),
    tx("01/05/2026", "out", 100, { party: "Grab", category: "Shipping" }),
  ];
  it.each([
    ["utilities", "all", ["EVN HCMC"]],
    ["  UTILITIES ", "all", ["EVN HCMC"]],
    ["Tiện ích", "all", []],
    ["a-0241", "all", ["Minh Long"]],
    ["", "out", ["EVN HCMC", "Grab"]],
    ["", "in", ["Minh Long"]],
    ["grab", "in", []],
  ] as const)("search %j with type %s lists %j", (search, filter, parties) => {
    expect(ledgerView(list, prefs({ filter }), search).listed.map((t) => t.party)).toEqual(parties);
  });
});

describe("contained VAT summary", () => {
  it("sums output and input VAT per rate and pays the difference", () => {
    const vat = vatSummary([tx("1/1/2026", "in", 11_000_000), tx("1/1/2026", "in", 10_800_000, { taxRate: 8 }), tx("1/1/2026", "out", 2_200_000)]);
    expect(vat).toEqual({ output: 1_800_000n, input: 200_000n, payable: 1_600_000n });
  });

  it("pays nothing when input VAT is larger", () => {
    expect(vatSummary([tx("1/1/2026", "in", 1_100_000), tx("1/1/2026", "out", 2_200_000)]).payable).toBe(0n);
  });

  it("ignores tax-exempt entries", () => {
    expect(vatSummary([tx("1/1/2026", "in", 64_500_000, { taxRate: 0 })]).output).toBe(0n);
  });

  it("rounds once over many entries, where rounding each would drift", () => {
    // 7 ₫ at 10% holds 0.6363… ₫: each rounds to 1 ₫, a thousand of them hold 636 ₫.
    const list = Array.from({ length: 1000 }, () => tx("1/1/2026", "in", 7));
    expect(vatSummary(list).output).toBe(636n);
  });

  it("payable is rounded from the exact difference, not from the rounded sides", () => {
    // Output 0.4545… ₫ (5 ₫ at 10%) and input 0.0476… ₫ (1 ₫ at 5%): payable 0.4069… rounds to 0.
    const vat = vatSummary([tx("1/1/2026", "in", 5), tx("1/1/2026", "out", 1, { taxRate: 5 })]);
    expect(vat).toEqual({ output: 0n, input: 0n, payable: 0n });
    const more = vatSummary([tx("1/1/2026", "in", 6), tx("1/1/2026", "out", 1, { taxRate: 5 })]);
    // 0.5454… − 0.0476… = 0.4978… → 0, although the rounded output alone is 1.
    expect(more).toEqual({ output: 1n, input: 0n, payable: 0n });
  });
});

describe("chart", () => {
  it("shows the last six months, scaled to the largest sum", () => {
    const list = ["11/2025", "12/2025", "01/2026", "02/2026", "03/2026", "04/2026", "05/2026"].map((m, i) => tx(`15/${m}`, "in", (i + 1) * 1_000_000));
    list.push(tx("20/05/2026", "out", 3_500_000));
    const { chart } = ledgerView(list, DEFAULT_PREFS, "");
    expect(chart.months.map((m) => m.key)).toEqual(["2025-12", "2026-01", "2026-02", "2026-03", "2026-04", "2026-05"]);
    expect(chart.months.map((m) => m.revenuePct)).toEqual([29, 43, 57, 71, 86, 100]);
    expect(chart.months[5]!.expensesPct).toBe(50);
    expect(chartSpansYears(chart.months)).toBe(true);
    expect(chartSpansYears(chart.months.slice(1))).toBe(false);
  });

  it("counts scope entries without a readable date as left out, and scales an empty month to 0", () => {
    const { chart } = ledgerView([tx("15/05/2026", "in", 0), tx("bad", "in", 5)], DEFAULT_PREFS, "");
    expect(chart.excluded).toBe(1);
    expect(chart.months).toEqual([{ key: "2026-05", revenue: 0n, expenses: 0n, revenuePct: 0, expensesPct: 0 }]);
  });
});

describe("counterparties", () => {
  it("orders parties by absolute net and shows a supplier's net out", () => {
    const list = [
      tx("1/1/2026", "in", 10_000_000, { party: "Tan A" }),
      tx("1/1/2026", "out", 12_000_000, { party: "Tan A" }),
      tx("1/1/2026", "in", 1_000_000, { party: "Small" }),
      tx("1/1/2026", "in", 5_000_000, { party: "Big" }),
      tx("1/1/2026", "out", 3_000_000, { party: "Mid" }),
      tx("1/1/2026", "in", 500_000, { party: "tan a" }),
    ];
    expect(counterparties(list)).toEqual([
      { party: "Big", net: 5_000_000n, count: 1 },
      { party: "Mid", net: -3_000_000n, count: 1 },
      { party: "Tan A", net: -2_000_000n, count: 2 },
      { party: "Small", net: 1_000_000n, count: 1 },
    ]);
  });

  it.each([
    ["Minh Long Co., Ltd", "ML"],
    ["VNPT — internet fee", "VF"],
    ["đông dương", "ĐD"],
    ["Grab", "G"],
    ["123 !!", "?"],
    ["", "?"],
  ])("initials of %j are %s", (name, initials) => {
    expect(initialsOf(name)).toBe(initials);
  });
});

describe("stored entries and settings", () => {
  it("repairs what older data holds", () => {
    expect(parseTx({ id: "tx_1", date: " 1/2/2026 ", amount: -5, kind: "x", taxRate: 7, note: "  " })).toEqual({
      id: "tx_1",
      date: "1/2/2026",
      party: "(untitled)",
      kind: "in",
      amount: 0,
      category: "Sales revenue",
      taxRate: 10,
      status: "ok",
    });
    expect(parseTx({ id: "tx_2", date: "31/04/2026", amount: 12.6, kind: "out", category: "Rent", status: "wait", hl: true })).toMatchObject({
      date: "31/04/2026",
      amount: 13,
      category: "Rent",
      hl: true,
    });
  });

  it.each([
    [null, DEFAULT_PREFS],
    [{ scope: "month", filter: "out", monthFilter: "2026-08", tab: "inv" }, { scope: "month", filter: "out", monthFilter: "2026-08", tab: "inv" }],
    [{ scope: "x", filter: "y", monthFilter: "August", tab: 3 }, DEFAULT_PREFS],
    [{ monthFilter: "invalid" }, { ...DEFAULT_PREFS, monthFilter: "invalid" }],
  ])("view prefs %j read as %j", (stored, read) => {
    expect(parsePrefs(stored)).toEqual(read);
  });
});
