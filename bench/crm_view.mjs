// The CRM view on the real binary with 10,000 stored contacts, against a bare virtualised list of
// the same rows in the same run (the measuring stand the app installs only under automation,
// ui/app/tableBench.tsx): the first rows after opening (the bare list: after its rows arrive),
// the search as you type (each keystroke until the list shows its result; the bare list filters
// on the same folded text), drawing the board, and importing a 10,000-row CSV file from disk.
// Every figure waits for the frame that shows the change.
//
//   flock /tmp/korvane-e2e.lock scripts/with-desktop.sh node bench/crm_view.mjs [contacts] [rounds]

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Desktop } from "../e2e/lib/desktop.mjs";
import { SETTLE_IN_PAGE } from "./pageSettle.mjs";

const COUNT = Number(process.argv[2] ?? 10_000);
const ROUNDS = Number(process.argv[3] ?? 5);
const QUERY = "nguyen van";

const FAMILY = ["Nguyễn", "Trần", "Lê", "Phạm", "Hoàng", "Huỳnh", "Phan", "Vũ", "Võ", "Đặng", "Bùi", "Đỗ"];
const MIDDLE = ["Văn", "Thị", "Minh", "Quốc", "Thu", "Hoàng", "Đức", "Ngọc"];
const GIVEN = ["An", "Bình", "Chi", "Dũng", "Hà", "Hải", "Lan", "Long", "Mai", "Nam", "Phương", "Quân", "Thảo", "Tâm", "Việt"];
const COMPANIES = ["Cà phê Sáng", "Nhà sách Gió", "Gạo Mekong", "Hạ Long Seafood", "Saigon Bookhouse", "Đà Lạt Green", "Cảng Xanh Logistics"];
const STAGES = ["new", "nego", "won", "lost"];
const GRADIENT = "linear-gradient(135deg,#14a5e9,#21c06a)";

function contact(i) {
  const name = `${FAMILY[i % FAMILY.length]} ${MIDDLE[(i * 7) % MIDDLE.length]} ${GIVEN[(i * 13) % GIVEN.length]} ${i}`;
  const words = name.split(" ");
  return {
    id: `c_bench${i}`,
    init: (words[1][0] + words[2][0]).toUpperCase(),
    grad: GRADIENT,
    name,
    co: `${COMPANIES[i % COMPANIES.length]} ${i % 97}`,
    phone: `09${String(i).padStart(8, "0").replace(/(\d{2})(\d{3})(\d{3})/, "$1 $2 $3")}`,
    email: i % 3 === 0 ? "" : `contact${i}@example.vn`,
    deal: STAGES[(i * 5) % 4],
    source: "Website / Landing",
    tags: i % 4 === 0 ? ["Retail"] : [],
    createdAt: "08/2026",
    timeline: [],
  };
}

const fold = (text) => text.normalize("NFD").replace(/[\u0300-\u036f]/g, "").replace(/[đĐ]/g, "d").toLowerCase();
const contacts = Array.from({ length: COUNT }, (_, i) => contact(i));
const searchText = (c) => fold([c.name, c.co, c.phone, c.email].join(" "));
// Each keystroke's expected result: how many contacts match, and the first of them.
const prefixes = Array.from({ length: QUERY.length }, (_, i) => QUERY.slice(0, i + 1)).filter((p) => !p.endsWith(" "));
const expected = prefixes.map((prefix) => {
  const hits = contacts.filter((c) => searchText(c).includes(prefix));
  return { prefix, count: hits.length, first: hits[0]?.name ?? null };
});
const bareRows = contacts.map((c) => ({ id: c.id, name: searchText(c), size: 0, modified: 0, ext: "" }));

const csvCell = (text) => (/[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text);
const csv =
  "\uFEFF" +
  [
    "Full name,Company,Phone,Email,Stage,Tags",
    ...contacts.map((c) => [`${c.name} (imported)`, c.co, c.phone, c.email, "Negotiating", c.tags.join("; ")].map(csvCell).join(",")),
  ].join("\r\n");

const home = mkdtempSync(join(tmpdir(), "korvane-crm-bench-"));
const dataDir = join(home, ".local/share/au.com.brelinq.marrowfen");
mkdirSync(dataDir, { recursive: true });
const csvPath = join(home, "contacts-10000.csv");
writeFileSync(csvPath, csv);
writeFileSync(
  join(dataDir, "korvane-data.json"),
  JSON.stringify({
    "setting.tour.seen": true,
    "setting.token.autoDaily": false,
    "setting.ui.activeModule": "files",
    "setting.apps.enabled": { files: true, chat: true, crm: true },
    "crm.contacts": contacts,
    "crm.tasks": [],
  }),
);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fmt = (n) => n.toLocaleString("en-US");

const CRM_ROUND = `${SETTLE_IN_PAGE}
  const [firstName, steps, total] = a;
  const took = { open: 0, keys: [], board: 0 };
  const rail = (view) => document.querySelector('.rail [data-view="' + view + '"]');
  rail("files").click();
  await settle(() => !document.querySelector(".crm-view") && document.querySelector('[data-active-view="files"]'), "files");
  let t0 = performance.now();
  rail("crm").click();
  await settle(() => document.querySelector(".crm-row__name")?.textContent === firstName, "the first rows");
  took.open = performance.now() - t0;

  const input = document.querySelector(".crm-search input");
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
  const count = () => document.querySelector("[data-testid=crm-count]")?.textContent;
  for (const step of steps) {
    t0 = performance.now();
    setValue.call(input, step.prefix);
    input.dispatchEvent(new Event("input", { bubbles: true }));
    const shown = step.count.toLocaleString("en-US") + "/" + total;
    await settle(() => count() === shown && document.querySelector(".crm-row__name")?.textContent === step.first, "search " + step.prefix);
    took.keys.push(performance.now() - t0);
  }
  setValue.call(input, "");
  input.dispatchEvent(new Event("input", { bubbles: true }));
  await settle(() => count() === total + "/" + total, "the whole list");

  const tab = Array.from(document.querySelectorAll(".crm-switch [role=tab]")).find((e) => e.textContent === "Board");
  t0 = performance.now();
  tab.click();
  await settle(() => document.querySelectorAll(".crm-col").length === 4 && Array.from(document.querySelectorAll(".crm-col")).every((c) => c.querySelector("[data-card]")), "the board");
  took.board = performance.now() - t0;
  Array.from(document.querySelectorAll(".crm-switch [role=tab]")).find((e) => e.textContent === "List").click();
  await settle(() => document.querySelector(".crm-row__name"), "the list again");
  return took;`;

const BARE_ROUND = `${SETTLE_IN_PAGE}
  const [rows, steps] = a;
  const bench = window.korvaneTableBench;
  const stand = () => document.getElementById("table-bench");
  const rowAt = (index) => stand().querySelector('[aria-rowindex="' + (index + 2) + '"]');
  const took = { open: 0, keys: [], board: 0 };
  bench.mount("bare");
  await settle(() => stand() !== null && bench.scroller() !== null, "the stand");
  let t0 = performance.now();
  bench.setRows(rows);
  await settle(() => rowAt(0)?.textContent.startsWith(rows[0].name), "the first rows");
  took.open = performance.now() - t0;
  for (const step of steps) {
    t0 = performance.now();
    bench.setQuery(step.prefix);
    await settle(() => rowAt(0)?.textContent.startsWith(step.folded), "search " + step.prefix);
    took.keys.push(performance.now() - t0);
  }
  bench.unmount();
  return took;`;

const app = await Desktop.launch({ home });
try {
  await app.waitFor("!!window.korvaneTableBench && document.querySelector('.rail [data-view=crm]')", 30000);
  const total = fmt(COUNT);
  const bareSteps = expected.map((step) => ({ prefix: step.prefix, folded: step.first === null ? "" : fold(contacts.find((c) => c.name === step.first)?.name ?? "") }));
  const results = { crm: { open: [], key: [], board: [] }, bare: { open: [], key: [] } };
  for (let round = 0; round <= ROUNDS; round++) {
    const order = round % 2 === 0 ? ["crm", "bare"] : ["bare", "crm"];
    for (const kind of order) {
      const answer = kind === "crm" ? await app.evalAsync(CRM_ROUND, [contacts[0].name, expected, total]) : await app.evalAsync(BARE_ROUND, [bareRows, bareSteps]);
      if (!answer.ok) throw new Error(`${kind}: ${answer.e}`);
      if (round === 0) continue; // warms the engine up
      results[kind].open.push(answer.v.open);
      results[kind].key.push(...answer.v.keys);
      if (kind === "crm") results.crm.board.push(answer.v.board);
    }
  }

  // Import: the file chosen through the native dialog (answered by the test), until the message.
  const imports = [];
  for (let round = 0; round < 2; round++) {
    const queued = await app.invoke("automation:dialog_answer", { answer: csvPath });
    if (!queued.ok) throw new Error(queued.error);
    const answer = await app.evalAsync(
      `${SETTLE_IN_PAGE}
       document.querySelector("button[aria-label='Import contacts from CSV']").click();
       await settle(() => document.querySelector("[data-testid=crm-import]"), "the import dialog");
       const choose = Array.from(document.querySelectorAll("[data-testid=crm-import] button")).find((b) => b.textContent === "Choose file");
       const t0 = performance.now();
       choose.click();
       await settle(() => document.querySelector("[data-testid=crm-import-message]")?.textContent.startsWith("Imported " + a[0] + " contacts."), "the import message");
       const took = performance.now() - t0;
       Array.from(document.querySelectorAll("[data-testid=crm-import] button")).find((b) => b.textContent === "Close")?.click();
       await settle(() => !document.querySelector("[data-testid=crm-import]"), "the dialog closed");
       return took;`,
      [fmt(COUNT)],
    );
    if (!answer.ok) throw new Error(`import: ${answer.e}`);
    imports.push(answer.v);
  }

  const line = (label, crm, bare) =>
    console.log(`  ${label.padEnd(26)} ${crm.toFixed(1).padStart(8)} ${bare === null ? "       —" : bare.toFixed(1).padStart(8)}${bare === null ? "" : `  ${(crm / bare).toFixed(2)}×`}`);
  console.log(`CRM view against a bare virtualised list, ${total} contacts, median of ${ROUNDS} rounds (ms):`);
  console.log(`  ${"step".padEnd(26)} ${"crm".padStart(8)} ${"bare".padStart(8)}`);
  line("first rows", median(results.crm.open), median(results.bare.open));
  line(`keystroke (${expected.length} per round)`, median(results.crm.key), median(results.bare.key));
  line("slowest keystroke", Math.max(...results.crm.key), Math.max(...results.bare.key));
  line("board drawn", median(results.crm.board), null);
  line(`import ${total} rows (1st, 2nd)`, imports[0], null);
  console.log(`  import times: ${imports.map((v) => v.toFixed(0)).join(", ")} ms (the second onto ${fmt(2 * COUNT)} stored contacts)`);
  console.log(`  keystrokes: ${expected.map((s) => `"${s.prefix}" ${fmt(s.count)}`).join(", ")}`);
} finally {
  await app.close();
  rmSync(home, { recursive: true, force: true });
}
