// The search palette on the real binary over 100,000 records across the views: 40,000 stored AI
// Chat conversations (two messages each), 20,000 workspace files, and 10,000 each of notes, CRM
// contacts (with a logged call), ledger entries and mails, English and Vietnamese words.
//
//  - build: the index is filled in its worker; the page's longest main-thread stall from the
//    start of the build until a question is answered over every record, beside the longest stall
//    of reading the same stored conversations alone (the data map's read, which the build starts
//    with), measured in the same run;
//  - per keystroke: from a typed character to its results drawn, typing five searches a
//    character at a time, p50/p95/max, against a plain linear scan of the same records (folded
//    once beforehand, matched word by word on each keystroke) in the same page and run. "Drawn"
//    is the end of the frame that first shows the results (a message posted from that frame's
//    animation callback runs once it is painted); the figure one frame later is given beside it.
//    A key in a focused field costs the page a repaint of its own, and the web view reads no
//    message from the worker until that repaint is done, so an answer asked for at the keystroke
//    is drawn one repaint after it. After each answer the worker works out the answers to the
//    likely next keystrokes and the page keeps them: a keystroke found among them is drawn with
//    its results in its own frame. The keystrokes are split by that: those answered ahead, and
//    those asked, with where their time goes: the question's trip to the index worker and back
//    (its messages watched from the page; the worker stamps when it took the question and
//    answered), the answer drawn into the page, and the page painted. The worker's time on the
//    answers ahead is given too;
//  - keys coming fast: the same searches typed at a fixed pace without waiting for results, each
//    key typed to its frame painted, how many frames showed the key's own results, and the last
//    key of each search typed to its results painted;
//  - the floor: the same keystrokes into a bare field of the palette, typed to painted.
//    The load average is printed before and after, as the figures follow it.
//
//   flock /tmp/korvane-e2e.lock scripts/with-desktop.sh node bench/search.mjs [records]

import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Desktop } from "../e2e/lib/desktop.mjs";
import { SETTLE_IN_PAGE } from "./pageSettle.mjs";

const RECORDS = Number(process.argv[2] ?? 100_000);
const FILES = Math.floor(RECORDS / 5);
/** Notes, contacts, ledger entries and mails: a tenth of the records each. */
const EACH = Math.floor(RECORDS / 10);
const THREADS = RECORDS - FILES - 4 * EACH;
const FOLDERS = Math.max(1, Math.floor(FILES / 100));
const ROUNDS = 3;
const SEARCHES = ["hoa don minh", "quarterly revenue", "thue gtgt", "bao gia phuong nam", "deliv"];
/** Milliseconds between keys typed without waiting for the results: a fast typist's pace and more. */
const FAST_KEYS_MS = 80;

/** The records, the same in Node and in the page (its source is sent there as it is). */
function makeRecords(threadCount, fileCount, folderCount, eachCount) {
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
  const at = (i) => 1_765_000_000_000 - i * 60_000;
  const day = (i) => `${String(1 + (i % 28)).padStart(2, "0")}/${String(1 + (i % 12)).padStart(2, "0")}/2026`;
  const notes = [];
  const contacts = [];
  const ledger = [];
  const mails = [];
  for (let i = 0; i < eachCount; i++) {
    notes.push({ id: `note_b${i}`, title: `${pick(topics)} ${pick(names)} ${i}`, body: sentence(30), updatedAt: at(i) });
    contacts.push({
      id: `ct_b${i}`,
      name: `${pick(names)} ${i}`,
      co: `${pick(names)} ${pick(["JSC", "Co., Ltd", "Trading"])}`,
      deal: "new",
      tags: [pick(["VIP", "Wholesale", "Retail"])],
      createdAt: "08/2026",
      timeline: [{ id: `tl_b${i}`, kind: "call", title: "Call", date: day(i), text: sentence(10) }],
    });
    ledger.push({ id: `tx_b${i}`, date: day(i), party: `${pick(names)} ${i}`, kind: i % 3 === 0 ? "out" : "in", amount: 100_000 * (1 + (i % 500)), category: "Sales revenue", taxRate: 10, status: "ok", note: sentence(4) });
    mails.push({ id: `m_b${i}`, folder: "inbox", from: pick(names), addr: `mail${i}@example.vn`, avatar: "MB", time: "09:05", when: ["Today", "09:05"], subj: `${pick(topics)} ${pick(names)} ${i}`, snip: "", body: sentence(20), read: true });
  }
  // What the plain scan looks through: every searched text of each record, as one line.
  const texts = [
    ...threads.map((thread) => [thread.title, ...thread.messages.map((m) => m.text)].join(" ")),
    ...files.map((file) => `${file.name} ${file.folder}`),
    ...notes.map((note) => `${note.title} ${note.body}`),
    ...contacts.map((contact) => `${contact.name} ${contact.co} ${contact.tags.join(" ")} ${contact.timeline.map((entry) => entry.text).join(" ")}`),
    ...ledger.map((tx) => `${tx.party} ${tx.note} ${tx.category}`),
    ...mails.map((mail) => `${mail.subj} ${mail.from} ${mail.addr} ${mail.body}`),
  ];
  return { threads, files, stored: { "notes.items": notes, "crm.contacts": contacts, "accounting.tx": ledger, "email.messages": mails }, texts };
}

const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];
const summary = (values) => values.length === 0 ? "none" : `p50 ${percentile(values, 0.5).toFixed(1)} ms, p95 ${percentile(values, 0.95).toFixed(1)} ms, max ${Math.max(...values).toFixed(1)} ms`;

const home = mkdtempSync(join(tmpdir(), "korvane-search-bench-"));
const workspace = join(home, "Workspace");
const { threads, files, stored } = makeRecords(THREADS, FILES, FOLDERS, EACH);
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
  // Every app on: the palette leaves out the records of those turned off.
  "setting.apps.enabled": { files: true, chat: true, notes: true, crm: true, accounting: true, email: true },
  "chat.threads": threads,
  ...stored,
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

const loadAverage = () => readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");
const loadBefore = loadAverage();
const app = await Desktop.launch({ home });
try {
  await app.session.execute(STALL_WATCH);
  await app.waitFor(`document.querySelector(".titlebar-search")?.dataset.indexState === "ready"`, 300_000);
  // Asked over every record: the worker has taken in every message once this answers in full (the
  // samples of a view with nothing stored, Marketing here, come on top).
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
       if (Number(list().dataset.indexed) >= a[0]) break;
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

  // The palette's field and list in the page, typing into the field, and waiting for a paint.
  const PALETTE_IN_PAGE = `${SETTLE_IN_PAGE}
     const input = document.querySelector('[data-testid="search-palette"] input');
     const list = () => document.querySelector('[data-testid="search-palette"] [role="listbox"]');
     const type = (text) => {
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, text);
       input.dispatchEvent(new Event("input", { bubbles: true }));
     };
     // Resolves with the time the frame that first shows test() true has been painted: checked in
     // each frame's animation callback, timed by a message posted from it (run after the paint).
     const painted = (test, label) => new Promise((done, fail) => {
       const end = performance.now() + 25000;
       const check = () => {
         if (test()) {
           const channel = new MessageChannel();
           channel.port1.onmessage = () => done(performance.now());
           channel.port2.postMessage(null);
         } else if (performance.now() > end) fail(new Error("timed out waiting for " + label));
         else requestAnimationFrame(check);
       };
       requestAnimationFrame(check);
     });`;

  const typed = await app.evalAsync(
    `${PALETTE_IN_PAGE}
     const times = [];
     const later = [];
     const counts = {};
     // Keystrokes drawn from the answers worked out ahead, and those asked.
     const ahead = [];
     const asked = [];
     let late = 0;
     // Where each asked keystroke's time goes, from the worker's messages and the listbox's attribute.
     const parts = { worker: [], inbound: [], outbound: [], render: [], paint: [], steps: {} };
     // The worker's time on answers ahead: each answer, and all of them between two keystrokes.
     const aheadMs = [];
     const aheadBetween = [];
     let aheadSum = 0;
     // Milliseconds since 1970, as the worker stamps its answers.
     const clock = () => performance.timeOrigin + performance.now();
     let current = null;
     const post = Worker.prototype.postMessage;
     let watched = null;
     Worker.prototype.postMessage = function (message, ...rest) {
       if (watched !== this) {
         watched = this;
         // Ahead of the page's own handler, so that the answer is stamped before it is drawn.
         const handler = this.onmessage;
         this.onmessage = (event) => {
           if (event.data.type === "prepared") {
             aheadMs.push(event.data.ms);
             aheadSum += event.data.ms;
             // Worked out ahead for this keystroke, but read by the page after it was typed.
             if (current !== null && event.data.key === current.text) current.late = true;
           }
           if (current !== null && event.data.type === "results" && event.data.text === current.text) {
             current.reply = performance.now();
             current.replyClock = clock();
             current.steps = event.data.steps;
             current.trip = event.data.trip;
           }
           handler.call(this, event);
         };
       }
       if (current !== null && message.type === "query" && message.text === current.text) {
         current.post = performance.now();
         current.postClock = clock();
       }
       return post.call(this, message, ...rest);
     };
     new MutationObserver(() => {
       if (current !== null && current.drawn === undefined && list().dataset.query === current.text) {
         current.drawn = performance.now();
         // Drawn before the worker's answer came: from the answers ahead, in the keystroke's own task.
         current.ahead = current.reply === undefined;
       }
     }).observe(list(), { attributes: true, attributeFilter: ["data-query"] });
     for (let round = 0; round < a[1]; round++) {
       for (const search of a[0]) {
         type("");
         await settle(() => list().dataset.query === "");
         for (let i = 1; i <= search.length; i++) {
           const text = search.slice(0, i);
           if (text.endsWith(" ")) continue;
           if (i > 1) aheadBetween.push(aheadSum);
           aheadSum = 0;
           const t0 = performance.now();
           current = { text };
           type(text);
           const drawn = await painted(() => list().dataset.query === text, "answer to " + text);
           times.push(drawn - t0);
           if (current.ahead) ahead.push(drawn - t0);
           else {
             asked.push(drawn - t0);
             if (current.late) late++;
             parts.worker.push(current.reply - current.post);
             if (current.trip !== undefined) {
               parts.inbound.push(current.trip.received - current.postClock);
               parts.outbound.push(current.replyClock - current.trip.answered);
             }
             parts.render.push(current.drawn - current.reply);
             parts.paint.push(drawn - current.drawn);
             for (const [step, ms] of Object.entries(current.steps ?? {})) (parts.steps[step] ??= []).push(ms);
           }
           await new Promise((r) => requestAnimationFrame(r));
           later.push(performance.now() - t0);
         }
         counts[search] = Array.from(list().querySelectorAll('[role="group"]')).map((group) => group.getAttribute("aria-label") + ": " + group.querySelectorAll('[role="option"]').length);
       }
     }
     Worker.prototype.postMessage = post;
     current = null;
     return { times, later, counts, parts, ahead, asked, late, aheadMs, aheadBetween };`,
    [SEARCHES, ROUNDS],
  );
  if (!typed.ok) throw new Error(typed.e);

  // Keys at a fixed pace, not waiting for the results.
  const fast = await app.evalAsync(
    `${PALETTE_IN_PAGE}
     const fast = { key: [], own: 0, last: [] };
     for (const search of a[0]) {
       type("");
       await settle(() => list().dataset.query === "");
       let t0 = 0;
       for (let i = 1; i <= search.length; i++) {
         const text = search.slice(0, i);
         t0 = performance.now();
         type(text);
         let own = false;
         fast.key.push((await painted(() => ((own = list().dataset.query === text), true), "a frame")) - t0);
         if (own) fast.own++;
         const wait = a[1] - (performance.now() - t0);
         if (wait > 0) await new Promise((r) => setTimeout(r, wait));
       }
       fast.last.push((await painted(() => list().dataset.query === search, "answer to " + search)) - t0);
     }
     return fast;`,
    [SEARCHES, FAST_KEYS_MS],
  );
  if (!fast.ok) throw new Error(fast.e);

  // The floor: the same keystrokes into a bare field of the palette, typed to painted.
  const floor = await app.evalAsync(
    `${PALETTE_IN_PAGE}
     const bare = document.createElement("input");
     input.after(bare);
     bare.focus();
     const field = [];
     for (const search of a[0]) {
       for (let i = 1; i <= search.length; i++) {
         const t0 = performance.now();
         bare.value = search.slice(0, i);
         field.push((await painted(() => true, "the bare field")) - t0);
         await new Promise((r) => requestAnimationFrame(r));
       }
     }
     bare.remove();
     input.focus();
     return field;`,
    [SEARCHES],
  );
  if (!floor.ok) throw new Error(floor.e);

  // The peer: the same records in the page, folded once, each keystroke a scan over all of them.
  const peer = await app.evalAsync(
    `${makeRecords.toString()}
     const { texts } = makeRecords(a[2], a[3], a[4], a[5]);
     const fold = (text) => text.normalize("NFD").replace(/[\\u0300-\\u036f]/g, "").replace(/[đĐ]/g, "d").toLowerCase();
     const t0 = performance.now();
     const hay = [];
     for (const text of texts) hay.push(" " + fold(text).replace(/[^\\p{L}\\p{N}]+/gu, " "));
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
    [SEARCHES, ROUNDS, THREADS, FILES, FOLDERS, EACH],
  );
  if (!peer.ok) throw new Error(peer.e);

  const each = EACH.toLocaleString("en-US");
  console.log(
    `Search over ${RECORDS.toLocaleString("en-US")} records (${THREADS.toLocaleString("en-US")} conversations, ${FILES.toLocaleString("en-US")} workspace files, ${each} each of notes, contacts, ledger entries and mails; data file ${(dataText.length / 1e6).toFixed(0)} MB):`,
  );
  console.log(`  build in the worker: ${(built.v.buildMs / 1000).toFixed(1)} s until a question is answered over every record`);
  console.log(`  longest main-thread stall during the build: ${built.v.longest.toFixed(1)} ms (${built.v.over50} stalls over 50 ms)`);
  console.log(`  peer, the same conversations read alone from the data map: ${read.v.ms.toFixed(0)} ms, longest stall ${read.v.longest.toFixed(1)} ms (${read.v.count} records)`);
  console.log(`  first results per keystroke (${typed.v.times.length} keystrokes, typed to the frame that shows them painted): ${summary(typed.v.times)}`);
  console.log(`    the same, one frame later (as the other benchmarks settle): ${summary(typed.v.later)}`);
  const { ahead, asked } = typed.v;
  console.log(`    ${ahead.length} drawn from the answers worked out ahead, with the keystroke: ${summary(ahead)}`);
  console.log(`    ${asked.length} asked, drawn once the answer came (${typed.v.late} of them among the answers ahead, read after the key): ${summary(asked)}`);
  console.log(`    the worker's time on answers ahead: ${summary(typed.v.aheadMs)} each, ${summary(typed.v.aheadBetween)} between two keystrokes`);
  console.log(`    of those asked, the question to the index worker and back: ${summary(typed.v.parts.worker)}`);
  console.log(`      posted to taken by the worker: ${summary(typed.v.parts.inbound)}; answer posted to read by the page: ${summary(typed.v.parts.outbound)}`);
  const steps = typed.v.parts.steps;
  for (const [step, values] of Object.entries(steps)) if (step !== "matched" && step !== "narrowed") console.log(`      in the index, ${step}: ${summary(values)}`);
  if (steps.narrowed !== undefined) console.log(`      ${steps.narrowed.filter(Boolean).length} of ${steps.narrowed.length} keystrokes looked only through the records found for the one before`);
  console.log(`    answer drawn into the page: ${summary(typed.v.parts.render)}`);
  console.log(`    page painted: ${summary(typed.v.parts.paint)}`);
  console.log(`  keys every ${FAST_KEYS_MS} ms, not waiting for results (${fast.v.key.length} keys): typed to its frame painted ${summary(fast.v.key)}; ${fast.v.own} frames showed the key's own results; last key of a search to its results painted ${summary(fast.v.last)}`);
  console.log(`  floor, the same keystrokes into a bare field of the palette, typed to painted (no search): ${summary(floor.v)}`);
  console.log(`  peer, plain linear scan of the same ${peer.v.records.toLocaleString("en-US")} records per keystroke (folded once in ${peer.v.prepareMs.toFixed(0)} ms, not drawn): ${summary(peer.v.times)}`);
  for (const [search, groups] of Object.entries(typed.v.counts)) console.log(`    "${search}": ${groups.join(", ")}`);
  console.log(`  load average (1, 5, 15 min): ${loadBefore} before, ${loadAverage()} after`);
} finally {
  await app.close();
  rmSync(home, { recursive: true, force: true });
}
