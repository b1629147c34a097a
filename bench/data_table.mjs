// The kit's DataTable against a bare virtualised list (React and the same virtualiser, sorted and
// filtered in the plainest way) over the same 50,000 rows in the real binary, in the same run:
// the first rows after the data arrive, a jump of the scroll position to the middle, a sort by
// name and a filter on the name. Both are mounted in turn on the measuring stand the app installs
// only under automation (ui/app/tableBench.tsx); the order alternates from round to round, and
// every figure waits for the frame that shows the change.
//
//   flock /tmp/korvane-build.lock scripts/with-desktop.sh node bench/data_table.mjs [rows] [rounds]

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Desktop } from "../e2e/lib/desktop.mjs";
import { SETTLE_IN_PAGE } from "./pageSettle.mjs";

const COUNT = Number(process.argv[2] ?? 50_000);
const ROUNDS = Number(process.argv[3] ?? 7);
const QUERY = "12";
const STEPS = ["first", "jump", "sort", "filter"];

const home = mkdtempSync(join(tmpdir(), "korvane-table-bench-"));
const dataDir = join(home, ".local/share/au.com.brelinq.marrowfen");
mkdirSync(dataDir, { recursive: true });
writeFileSync(join(dataDir, "korvane-data.json"), JSON.stringify({ "setting.tour.seen": true, "setting.token.autoDaily": false }));

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Runs in the page: one stand through the four steps; each figure ends at the frame after the
// change is in the page.
const ROUND = `${SETTLE_IN_PAGE}
  const [kind, count, query] = a;
  const bench = window.korvaneTableBench;
  const stand = () => document.getElementById("table-bench");
  const rowAt = (index) => stand().querySelector('[aria-rowindex="' + (index + 2) + '"]');
  const rows = bench.makeRows(count);
  // What each step must end with, worked out before any clock runs.
  const collator = new Intl.Collator("en");
  const sortedNames = rows.map((row) => row.name).sort(collator.compare);
  const firstFiltered = sortedNames.find((name) => name.toLowerCase().includes(query));
  const middle = Math.floor(count / 2);

  bench.mount(kind);
  await settle(() => stand() !== null && bench.scroller() !== null, "the stand");
  const took = {};
  let t0 = performance.now();
  bench.setRows(rows);
  await settle(() => rowAt(0)?.textContent.startsWith(rows[0].name), "the first rows");
  took.first = performance.now() - t0;

  const scroller = bench.scroller();
  t0 = performance.now();
  scroller.scrollTop = middle * 34;
  await settle(() => rowAt(middle) !== null, "the middle rows");
  took.jump = performance.now() - t0;
  scroller.scrollTop = 0;
  await settle(() => rowAt(0) !== null, "the top again");

  t0 = performance.now();
  bench.setSort({ key: "name", direction: "ascending" });
  await settle(() => rowAt(0)?.textContent.startsWith(sortedNames[0]) && rowAt(1)?.textContent.startsWith(sortedNames[1]), "the sorted rows");
  took.sort = performance.now() - t0;

  t0 = performance.now();
  bench.setQuery(query);
  await settle(() => rowAt(0)?.textContent.startsWith(firstFiltered), "the filtered rows");
  took.filter = performance.now() - t0;

  bench.unmount();
  return took;`;

const app = await Desktop.launch({ home });
try {
  await app.waitFor(`!!window.korvaneTableBench`, 30000);
  const results = { table: Object.fromEntries(STEPS.map((step) => [step, []])), bare: Object.fromEntries(STEPS.map((step) => [step, []])) };
  // Round 0 warms the engine up and is not counted.
  for (let round = 0; round <= ROUNDS; round++) {
    const order = round % 2 === 0 ? ["table", "bare"] : ["bare", "table"];
    for (const kind of order) {
      const answer = await app.evalAsync(ROUND, [kind, COUNT, QUERY]);
      if (!answer.ok) throw new Error(`${kind}: ${answer.e}`);
      if (round === 0) continue;
      for (const step of STEPS) results[kind][step].push(answer.v[step]);
    }
  }

  console.log(`DataTable against a bare virtualised list, ${COUNT.toLocaleString("en-US")} rows, median of ${ROUNDS} rounds (ms):`);
  console.log(`  ${"step".padEnd(8)} ${"table".padStart(8)} ${"bare".padStart(8)}  ratio`);
  for (const step of STEPS) {
    const table = median(results.table[step]);
    const bare = median(results.bare[step]);
    console.log(
      `  ${step.padEnd(8)} ${table.toFixed(1).padStart(8)} ${bare.toFixed(1).padStart(8)}  ${(table / bare).toFixed(2)}×` +
        `   table: ${results.table[step].map((v) => v.toFixed(0)).join(", ")}; bare: ${results.bare[step].map((v) => v.toFixed(0)).join(", ")}`,
    );
  }
} finally {
  await app.close();
  rmSync(home, { recursive: true, force: true });
}
