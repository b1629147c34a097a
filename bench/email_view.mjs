// The Email view on the real binary with 20,000 stored messages, against a bare list of the same
// rows (every row in the page, filtered by hiding rows) built in the same page in the same run:
// opening the view (to the first drawn rows), typing a search key by key (each key to the frame
// that shows its result) and switching folders. Every figure ends at the frame after the change.
//
//   flock /tmp/korvane-e2e.lock scripts/with-desktop.sh node bench/email_view.mjs [messages] [rounds]

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Desktop } from "../e2e/lib/desktop.mjs";
import { SETTLE_IN_PAGE } from "./pageSettle.mjs";

const COUNT = Number(process.argv[2] ?? 20_000);
const ROUNDS = Number(process.argv[3] ?? 5);
const QUERY = "invoice 1234";
const FOLDERS = ["inbox", "archive", "sent", "inbox"];

const senders = ["Trần Thu Hà · Minh Phát", "Lê Quốc Bảo · Hòa Bình", "Phạm Anh Tuấn", "E-Invoice Service", "Saigon Bank"];
const messages = Array.from({ length: COUNT }, (_, i) => ({
  id: `m_bench${i}`,
  folder: i % 10 === 0 ? "archive" : i % 7 === 0 ? "sent" : "inbox",
  from: senders[i % senders.length],
  addr: `sender${i % 97}@partner${i % 13}.vn`,
  avatar: "S",
  time: "09:12",
  when: ["Today", "09:12"],
  subj: `Invoice ${i} for order ${(i * 7919) % 100000}`,
  snip: `Please find invoice ${i} attached; payment is due within 30 days…`,
  body: `Hello,\n\nInvoice ${i} covers the August order.\n\nBest regards`,
  read: i % 3 === 0,
  ...(i % 11 === 0 ? { lbl: { id: "lb-money", cls: "money", text: "Finance" } } : {}),
}));

const home = mkdtempSync(join(tmpdir(), "korvane-email-bench-"));
const dataDir = join(home, ".local/share/au.com.brelinq.marrowfen");
mkdirSync(dataDir, { recursive: true });
writeFileSync(
  join(dataDir, "korvane-data.json"),
  JSON.stringify({
    "setting.tour.seen": true,
    "setting.token.autoDaily": false,
    "setting.apps.enabled": { files: true, chat: true, email: true },
    "setting.ui.activeModule": "files",
    "email.messages": messages,
  }),
);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// In the page: the Email view, reached from the rail, through the three steps.
const VIEW_ROUND = `${SETTLE_IN_PAGE}
  const [query, folders] = a;
  const took = {};
  const rows = () => document.querySelectorAll(".email-view .email-row");
  const search = document.querySelector(".email-view .email-search input");
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
  const type = (text) => { setValue.call(search, text); search.dispatchEvent(new Event("input", { bubbles: true })); };
  const summary = () => document.querySelector(".email-list__summary");
  const fold = (s) => s.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase();
  const keys = [];
  for (let i = 1; i <= query.length; i++) {
    const applied = fold(query.slice(0, i).trim());
    const t0 = performance.now();
    type(query.slice(0, i));
    await settle(() => summary().dataset.search === applied, "search " + i);
    keys.push(performance.now() - t0);
  }
  took.key = keys.reduce((s, v) => s + v, 0) / keys.length;
  took.keyMax = Math.max(...keys);
  type("");
  await settle(() => summary().dataset.search === "", "search cleared");
  const switches = [];
  for (const key of folders) {
    const button = document.querySelector('.email-rail [data-folder="' + key + '"]');
    const t0 = performance.now();
    button.click();
    await settle(() => button.getAttribute("aria-current") === "page" && rows().length > 0, "folder " + key);
    switches.push(performance.now() - t0);
  }
  took.folder = switches.reduce((s, v) => s + v, 0) / switches.length;
  return took;`;

// In the page: the same rows as a bare list (every row an element, search by hiding rows, a
// folder switch builds the list again), over the app for the time of the round.
const BARE_ROUND = `${SETTLE_IN_PAGE}
  const [messages, query, folders] = a;
  const took = {};
  const fold = (s) => s.normalize("NFD").replace(/[\\u0300-\\u036f]/g, "").toLowerCase();
  const stand = document.createElement("div");
  stand.style.cssText = "position:fixed;inset:0;z-index:999;overflow:auto;background:var(--app)";
  document.body.append(stand);
  const build = (folder) => {
    stand.textContent = "";
    const list = messages.filter((m) => m.folder === folder);
    const frag = document.createDocumentFragment();
    for (const m of list) {
      const row = document.createElement("div");
      row.className = "bare-row";
      row.style.cssText = "height:78px;padding:10px;border-bottom:1px solid var(--border)";
      const from = document.createElement("div"); from.textContent = m.from + " " + m.time;
      const subj = document.createElement("div"); subj.textContent = m.subj;
      const snip = document.createElement("div"); snip.textContent = m.snip;
      row.append(from, subj, snip);
      row.dataset.text = fold([m.from, m.addr, m.subj, m.snip, m.body].join(" "));
      frag.append(row);
    }
    stand.append(frag);
  };
  let t0 = performance.now();
  build("inbox");
  await settle(() => stand.firstChild !== null, "bare rows");
  took.open = performance.now() - t0;
  const keys = [];
  for (let i = 1; i <= query.length; i++) {
    const q = fold(query.slice(0, i).trim());
    t0 = performance.now();
    for (const row of stand.children) row.style.display = row.dataset.text.includes(q) ? "" : "none";
    await settle(() => true, "bare search " + i);
    keys.push(performance.now() - t0);
  }
  took.key = keys.reduce((s, v) => s + v, 0) / keys.length;
  took.keyMax = Math.max(...keys);
  const switches = [];
  for (const key of a[2]) {
    t0 = performance.now();
    build(key);
    await settle(() => stand.firstChild !== null, "bare folder " + key);
    switches.push(performance.now() - t0);
  }
  took.folder = switches.reduce((s, v) => s + v, 0) / switches.length;
  stand.remove();
  return took;`;

const app = await Desktop.launch({ home });
const results = { view: [], bare: [] };
try {
  await app.waitFor("document.querySelector('.rail [data-view=email]')");
  for (let round = 0; round < ROUNDS; round++) {
    // Opening: from another view to the first drawn rows of the inbox.
    await app.click('.rail [data-view="files"]');
    await app.waitFor("!document.querySelector('.email-view')");
    const opened = await app.evalAsync(
      `${SETTLE_IN_PAGE}
       const t0 = performance.now();
       document.querySelector('.rail [data-view="email"]').click();
       await settle(() => document.querySelectorAll(".email-view .email-row").length > 0, "the first rows");
       return performance.now() - t0;`,
    );
    if (!opened.ok) throw new Error(opened.e);
    const view = await app.evalAsync(VIEW_ROUND, [QUERY, FOLDERS]);
    if (!view.ok) throw new Error(view.e);
    const bare = await app.evalAsync(BARE_ROUND, [messages, QUERY, FOLDERS]);
    if (!bare.ok) throw new Error(bare.e);
    results.view.push({ open: opened.v, ...view.v });
    results.bare.push(bare.v);
  }
} finally {
  await app.close();
  rmSync(home, { recursive: true, force: true });
}

const figure = (list, key) => `${median(list.map((r) => r[key])).toFixed(1)} ms`;
console.log(`Email view with ${COUNT.toLocaleString("en-US")} messages, median of ${ROUNDS} rounds (bare list of the same rows in the same run):`);
for (const [key, name] of [
  ["open", "open the view to the first rows"],
  ["key", "search, per key (mean)"],
  ["keyMax", "search, slowest key"],
  ["folder", "switch folder (mean)"],
]) {
  console.log(`  ${name.padEnd(34)} ${figure(results.view, key).padStart(10)}   bare ${figure(results.bare, key).padStart(10)}`);
}
