// The Accounting view on the real binary with 50,000 stored transactions: each change of a
// filter (type, month, scope, search) recomputes the table list, the key figures, the VAT summary
// and the chart; the figure is the time from the click or keystroke to the frame that shows the
// new count. In the same run and the same page, a plain loop over the same 50,000 entries (the
// type filter and the revenue, expense and per-month sums, nothing else) is timed as the floor.
//
//   flock /tmp/korvane-build.lock scripts/with-desktop.sh node bench/accounting_view.mjs [count] [rounds]

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Desktop } from "../e2e/lib/desktop.mjs";
import { SETTLE_IN_PAGE } from "./pageSettle.mjs";

const COUNT = Number(process.argv[2] ?? 50_000);
const ROUNDS = Number(process.argv[3] ?? 7);

const CATEGORIES = ["Sales revenue", "Raw materials", "Payroll & staff", "Utilities", "Office expenses", "Shipping"];
const RATES = [10, 8, 5, 0];
const ledger = Array.from({ length: COUNT }, (_, i) => ({
  id: `tx_bench${i}`,
  date: `${(i % 28) + 1}/${(i % 12) + 1}/${2024 + (i % 3)}`,
  party: `Party ${i % 400}`,
  kind: i % 3 === 0 ? "out" : "in",
  amount: 100_000 + ((i * 7919) % 90_000_000),
  category: CATEGORIES[i % CATEGORIES.length],
  taxRate: RATES[i % RATES.length],
  status: i % 9 === 0 ? "wait" : "ok",
  ...(i % 11 === 0 ? { note: `Inv #B-${i}` } : {}),
}));

const home = mkdtempSync(join(tmpdir(), "korvane-acc-bench-"));
const dataDir = join(home, ".local/share/au.com.brelinq.marrowfen");
mkdirSync(dataDir, { recursive: true });
writeFileSync(
  join(dataDir, "korvane-data.json"),
  JSON.stringify({
    "setting.tour.seen": true,
    "setting.token.autoDaily": false,
    "setting.apps.enabled": { accounting: true },
    "accounting.tx": ledger,
  }),
);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Runs in the page: each step changes one filter and ends at the frame that shows its count.
const ROUND = `${SETTLE_IN_PAGE}
  const count = () => document.querySelector("[data-testid=accounting-tx-count]")?.textContent ?? "";
  const click = (css) => document.querySelector(css).click();
  const select = document.querySelector(".accounting-month-select");
  const search = document.querySelector("[data-testid=accounting-tx] input[type=search]");
  const typeInto = (field, text) => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(field, text);
    field.dispatchEvent(new Event("input", { bubbles: true }));
  };
  const chooseMonth = (value) => {
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(select, value);
    select.dispatchEvent(new Event("change", { bubbles: true }));
  };
  const steps = [
    ["type: expense", () => click("[data-filter=out]")],
    ["type: all", () => click("[data-filter=all]")],
    ["month: 2025-06", () => chooseMonth("2025-06")],
    ["scope: month", () => click("[data-scope=month]")],
    ["scope: all", () => click("[data-scope=all]")],
    ["month: all", () => chooseMonth("all")],
    ["search: party 12", () => typeInto(search, "party 12")],
    ["search: none", () => typeInto(search, "")],
  ];
  const times = {};
  for (const [name, act] of steps) {
    const before = count() + "|" + document.querySelector("[data-kpi=revenue] .accounting-kpi__value").textContent;
    const start = performance.now();
    act();
    await settle(() => count() + "|" + document.querySelector("[data-kpi=revenue] .accounting-kpi__value").textContent !== before, name);
    times[name] = performance.now() - start;
  }
  return times;`;

// The floor: the plainest loop over the same entries, in the same page.
const PLAIN = `
  const entries = window.__accountingBenchLedger;
  const start = performance.now();
  let revenue = 0, expenses = 0, listed = 0;
  const months = new Map();
  for (const tx of entries) {
    if (tx.kind === "out") { expenses += tx.amount; listed++; } else revenue += tx.amount;
    const parts = tx.date.split("/");
    const key = parts[2] + "-" + parts[1].padStart(2, "0");
    months.set(key, (months.get(key) ?? 0) + tx.amount);
  }
  return { ms: performance.now() - start, check: revenue + expenses + listed + months.size };`;

const app = await Desktop.launch({ home });
try {
  await app.waitFor("document.querySelector('.rail [data-view=accounting]')", 60000);
  const openStart = Date.now();
  await app.click(".rail [data-view=accounting]");
  await app.waitFor(`(document.querySelector('[data-testid=accounting-tx-count]')?.textContent ?? '').startsWith('${COUNT.toLocaleString("en-US").replace(/,/g, "")} ')`, 60000);
  console.log(`open with ${COUNT} entries: ${Date.now() - openStart} ms (driver round trips included)`);
  const handed = await app.evalAsync("window.__accountingBenchLedger = a[0]; return a[0].length;", [ledger]);
  if (!handed.ok || handed.v !== COUNT) throw new Error("the plain loop's copy of the ledger did not arrive");
  const steps = {};
  const plain = [];
  for (let round = 0; round < ROUNDS; round++) {
    const result = await app.evalAsync(ROUND);
    if (!result.ok) throw new Error(result.e);
    for (const [name, ms] of Object.entries(result.v)) (steps[name] ??= []).push(ms);
    const floor = await app.evalAsync(PLAIN);
    if (!floor.ok) throw new Error(floor.e);
    plain.push(floor.v.ms);
  }
  console.log(`median of ${ROUNDS} rounds, ${COUNT} transactions, click to drawn frame:`);
  for (const [name, values] of Object.entries(steps)) console.log(`  ${name.padEnd(18)} ${median(values).toFixed(1)} ms`);
  const all = Object.values(steps).flat();
  console.log(`  every change       ${median(all).toFixed(1)} ms median, ${Math.max(...all).toFixed(1)} ms worst`);
  console.log(`plain loop over the same array (filter + sums + months, no drawing): ${median(plain).toFixed(1)} ms`);
} finally {
  await app.close();
  rmSync(home, { recursive: true, force: true });
}
