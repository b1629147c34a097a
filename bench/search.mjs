// The search palette on the real binary over 100,000 records: 80,000 stored AI Chat
// conversations (two messages each) and 20,000 workspace files, English and Vietnamese words.
//
//  - build: the index is filled in its worker; the page's longest main-thread stall from the
//    start of the build until a question is answered over every record, beside the longest stall
//    of reading the same stored conversations alone (the data map's read, which the build starts
//    with), measured in the same run;
//  - per keystroke: from a typed character to its results drawn, typing five searches a
//    character at a time, p50/p95/max, against a plain linear scan of the same records (folded
//    once beforehand, matched word by word on each keystroke) in the same page and run.
//
//   flock /tmp/korvane-e2e.lock scripts/with-desktop.sh node bench/search.mjs [records]

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Desktop } from "../e2e/lib/desktop.mjs";
import { SETTLE_IN_PAGE } from "./pageSettle.mjs";

const RECORDS = Number(process.argv[2] ?? 100_000);
const FILES = Math.floor(RECORDS / 5);
const THREADS = RECORDS - FILES;
const FOLDERS = Math.max(1, Math.floor(FILES / 100));
const ROUNDS = 3;
const SEARCHES = ["hoa don minh", "quarterly revenue", "thue gtgt", "bao gia phuong nam", "deliv"];

/** The records, the same in Node and in the page (its source is sent there as it is). */
function makeRecords(threadCount, fileCount, folderCount) {
  let seed = 20261213;
  const random = () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const pick = (list) => list[Math.floor(random() * list.length)];
  const names = ["Minh Long", "Phương Nam", "Thành Công", "Hòa Bình", "Đại Việt", "An Phát", "Sao Mai", "Northwind", "Blue Harbor", "Kim Ngân"];
  const topics = ["Hóa đơn", "Báo giá", "Hợp đồng", "Thuế GTGT", "Doanh thu", "Invoice", "Quote", "Quarterly revenue", "Delivery plan", "Payroll"];
  const words = [
    "khách hàng", "thanh toán", "giao hàng", "nhà cung cấp", "lương", "quý", "tháng", "kho", "in ấn", "chiết khấu", "đơn hàng", "công nợ",
    "invoice", "payment", "delivery", "supplier", "warehouse", "budget", "report", "meeting", "refund", "shipping", "discount", "order",
  ];
  const sentence = (count) => Array.from({ length: count }, () => pick(words)).join(" ");
  const threads = [];
  for (let i = 0; i < threadCount; i++) {
    threads.push({
      id: `thr_b${i}`,
      title: `${pick(topics)} ${pick(names)} ${i}`,
      updatedAt: 1_765_000_000_000 - i * 60_000,
      messages: [
        { id: `m_${i}_0`, role: "u", time: "09:30", text: `${sentence(8)}?`, refs: [] },
        { id: `m_${i}_1`, role: "a", time: "09:31", modelName: "Family 7B", text: `${sentence(16)}.`, cost: null, generating: false, stopped: false, error: false },
      ],
    });
  }
  const files = [];
  for (let i = 0; i < fileCount; i++) {
    files.push({ folder: `${pick(topics)} ${i % folderCount}`, name: `${pick(topics)} ${pick(names)} ${i}.pdf` });
  }
  return { threads, files };
}

const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];
const summary = (values) => `p50 ${percentile(values, 0.5).toFixed(1)} ms, p95 ${percentile(values, 0.95).toFixed(1)} ms, max ${Math.max(...values).toFixed(1)} ms`;

const home = mkdtempSync(join(tmpdir(), "korvane-search-bench-"));
const workspace = join(home, "Workspace");
const { threads, files } = makeRecords(THREADS, FILES, FOLDERS);
const made = new Set();
for (const { folder, name } of files) {
  const dir = join(workspace, folder);
  if (!made.has(dir)) mkdirSync(dir, { recursive: true });
  made.add(dir);
  writeFileSync(join(dir, name), "");
}
const dataDir = join(home, ".local/share/au.com.brelinq.marrowfen");
mkdirSync(dataDir, { recursive: true });
const dataText = JSON.stringify({
  "setting.tour.seen": true,
  "setting.token.autoDaily": false,
  "setting.ui.activeModule": "apps",
  "setting.files.root": workspace,
  "chat.threads": threads,
});
writeFileSync(join(dataDir, "korvane-data.json"), dataText);

// Runs in the page from the first moment: the gaps between timer callbacks are the main thread's
// stalls; each is put down with the index's state at its end.
const STALL_WATCH = `
  const watch = { gaps: [], buildStart: null, stop: false };
  window.__searchBench = watch;
  let last = performance.now();
  const tick = () => {
    const now = performance.now();
    const state = document.querySelector(".titlebar-search")?.dataset.indexState ?? "none";
    if (state === "building" && watch.buildStart === null) watch.buildStart = last;
    watch.gaps.push([now - last, state, now]);
    last = now;
    if (!watch.stop) setTimeout(tick, 0);
  };
  setTimeout(tick, 0);
  return true;`;

const app = await Desktop.launch({ home });
try {
  await app.session.execute(STALL_WATCH);
  await app.waitFor(`document.querySelector(".titlebar-search")?.dataset.indexState === "ready"`, 300_000);
  // Asked over every record: the worker has taken in every message once this answers in full.
  const built = await app.evalAsync(
    `${SETTLE_IN_PAGE}
     document.querySelector(".titlebar-search").click();
     await settle(() => document.querySelector('[data-testid="search-palette"] input'));
     const input = document.querySelector('[data-testid="search-palette"] input');
     const type = (text) => {
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, text);
       input.dispatchEvent(new Event("input", { bubbles: true }));
     };
     const list = () => document.querySelector('[data-testid="search-palette"] [role="listbox"]');
     const end = performance.now() + 300000;
     let n = 0;
     for (;;) {
       const text = "hoa" + " ".repeat(n++ % 2);
       type(text);
       await settle(() => list().dataset.query === text, "answer to " + text);
       if (Number(list().dataset.indexed) === a[0]) break;
       if (performance.now() > end) throw new Error("the index never held " + a[0] + " records");
       await new Promise((r) => setTimeout(r, 50));
     }
     const watch = window.__searchBench;
     const done = performance.now();
     watch.stop = true;
     const during = watch.gaps.filter(([, , at]) => at >= watch.buildStart && at <= done).map(([gap]) => gap);
     return { buildMs: done - watch.buildStart, longest: Math.max(...during), over50: during.filter((gap) => gap > 50).length };`,
    [RECORDS],
  );
  if (!built.ok) throw new Error(built.e);

  // The same stored conversations read alone through the store plug-in, with the same stall watch.
  const read = await app.evalAsync(
    `let last = performance.now();
     let longest = 0;
     let stop = false;
     const tick = () => { const now = performance.now(); longest = Math.max(longest, now - last); last = now; if (!stop) setTimeout(tick, 0); };
     setTimeout(tick, 0);
     await new Promise((r) => setTimeout(r, 20));
     const host = window.__KORVANE_HOST__;
     const { rid } = await host.invoke("plugin:store|load", { path: "korvane-data.json", options: { autoSave: false } });
     const t0 = performance.now();
     const entry = await host.invoke("plugin:store|get", { rid, key: "chat.threads" });
     const ms = performance.now() - t0;
     await new Promise((r) => setTimeout(r, 50));
     stop = true;
     return { ms, longest, count: Array.isArray(entry?.value) ? entry.value.length : Array.isArray(entry) ? entry[0]?.length : -1 };`,
  );
  if (!read.ok) throw new Error(read.e);

  const typed = await app.evalAsync(
    `${SETTLE_IN_PAGE}
     const input = document.querySelector('[data-testid="search-palette"] input');
     const list = () => document.querySelector('[data-testid="search-palette"] [role="listbox"]');
     const type = (text) => {
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, text);
       input.dispatchEvent(new Event("input", { bubbles: true }));
     };
     const times = [];
     const counts = {};
     for (let round = 0; round < a[1]; round++) {
       for (const search of a[0]) {
         type("");
         await settle(() => list().dataset.query === "");
         for (let i = 1; i <= search.length; i++) {
           const text = search.slice(0, i);
           if (text.endsWith(" ")) continue;
           const t0 = performance.now();
           type(text);
           await settle(() => list().dataset.query === text, "answer to " + text);
           times.push(performance.now() - t0);
         }
         counts[search] = Array.from(list().querySelectorAll('[role="group"]')).map((group) => group.getAttribute("aria-label") + ": " + group.querySelectorAll('[role="option"]').length);
       }
     }
     return { times, counts };`,
    [SEARCHES, ROUNDS],
  );
  if (!typed.ok) throw new Error(typed.e);

  // The peer: the same records in the page, folded once, each keystroke a scan over all of them.
  const peer = await app.evalAsync(
    `${makeRecords.toString()}
     const { threads, files } = makeRecords(a[2], a[3], a[4]);
     const fold = (text) => text.normalize("NFD").replace(/[\\u0300-\\u036f]/g, "").replace(/[đĐ]/g, "d").toLowerCase();
     const t0 = performance.now();
     const hay = [];
     for (const thread of threads) hay.push(" " + fold([thread.title, ...thread.messages.map((m) => m.text)].join(" ")).replace(/[^\\p{L}\\p{N}]+/gu, " "));
     for (const file of files) hay.push(" " + fold(file.name + " " + file.folder).replace(/[^\\p{L}\\p{N}]+/gu, " "));
     // Each text made flat once here, so the first scan does not pay for it.
     for (const line of hay) line.includes("\\u0001");
     const prepareMs = performance.now() - t0;
     const times = [];
     let matched = 0;
     for (let round = 0; round < a[1]; round++) {
       for (const search of a[0]) {
         for (let i = 1; i <= search.length; i++) {
           const text = search.slice(0, i);
           if (text.endsWith(" ")) continue;
           const start = performance.now();
           const query = fold(text).split(/[^\\p{L}\\p{N}]+/u).filter(Boolean).map((word) => " " + word);
           let found = 0;
           for (const line of hay) if (query.every((word) => line.includes(word))) found++;
           matched += found;
           times.push(performance.now() - start);
         }
       }
     }
     return { times, prepareMs, records: hay.length, matched };`,
    [SEARCHES, ROUNDS, THREADS, FILES, FOLDERS],
  );
  if (!peer.ok) throw new Error(peer.e);

  console.log(`Search over ${RECORDS.toLocaleString("en-US")} records (${THREADS.toLocaleString("en-US")} conversations, ${FILES.toLocaleString("en-US")} workspace files; data file ${(dataText.length / 1e6).toFixed(0)} MB):`);
  console.log(`  build in the worker: ${(built.v.buildMs / 1000).toFixed(1)} s until a question is answered over every record`);
  console.log(`  longest main-thread stall during the build: ${built.v.longest.toFixed(1)} ms (${built.v.over50} stalls over 50 ms)`);
  console.log(`  peer, the same conversations read alone from the data map: ${read.v.ms.toFixed(0)} ms, longest stall ${read.v.longest.toFixed(1)} ms (${read.v.count} records)`);
  console.log(`  first results per keystroke (${typed.v.times.length} keystrokes, typed to drawn): ${summary(typed.v.times)}`);
  console.log(`  peer, plain linear scan of the same ${peer.v.records.toLocaleString("en-US")} records per keystroke (folded once in ${peer.v.prepareMs.toFixed(0)} ms, not drawn): ${summary(peer.v.times)}`);
  for (const [search, groups] of Object.entries(typed.v.counts)) console.log(`    "${search}": ${groups.join(", ")}`);
} finally {
  await app.close();
  rmSync(home, { recursive: true, force: true });
}
