// Typing in a long note on the real binary: main-thread time per keystroke in a 100 KB note with a
// 5 MB data map, the data map plain and then encrypted, against a bare text area holding the same
// text, laid over the note in the same page and typed into in the same run.
//
// Keys come as a person types them: 60 to 150 ms apart, with a pause of 320 to 550 ms after each
// word, so the work the note does once typing pauses (the text handed to the note 250 ms after
// the last key: its render and write; the encrypted map's save 300 ms after that; the search
// reading the write a second after it) falls in the pauses and the keys that follow meet it.
// Each key is typed through the editing path of the page (insertText at the caret, as a key press
// does) when it is due, and its time is measured in the page:
//
//   waited  from when the key was due until the page could take it (a task still running delays it)
//   script  the key's own task: the edit, the input handler and the promise work it starts, and
//           any task that was due meanwhile (up to the next task)
//   frame   the frame that shows the key: from its animation callback to the task after it
//
// A key's time is their sum. The longest gap between two frames of the whole session is reported
// too, so that work done between keys (a save, a reply of the host) is seen as well.
//
//   flock /tmp/korvane-e2e.lock scripts/with-desktop.sh node bench/notes_typing.mjs [keys]

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { cpus, loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { shutDown } from "../e2e/lib/appHome.mjs";
import { Desktop } from "../e2e/lib/desktop.mjs";

const KEYS = Number(process.argv[2] ?? 160);
const NOTE_BYTES = 100_000;
const MAP_BYTES = 5_000_000;
const FRAME_MS = 1000 / 60;

const sentence = "Doanh thu quý ba tăng đều ở cả ba chi nhánh; cần gửi báo giá mới cho khách hàng trước thứ Sáu. ";
const body = sentence.repeat(Math.ceil(NOTE_BYTES / sentence.length)).slice(0, NOTE_BYTES);
// The rest of the map: ledger entries, 5 MB of JSON in all.
const filler = [];
for (let i = 0, bytes = 2; bytes < MAP_BYTES; i++) {
  const record = { id: `tx_bench${i}`, date: "12/03/2026", party: `Công ty TNHH Số ${i}`, amount: 1_250_000 + i, note: "Thanh toán hóa đơn tháng ba, đã đối chiếu." };
  filler.push(record);
  bytes += JSON.stringify(record).length + 1;
}
const MAP = {
  "setting.tour.seen": true,
  "setting.token.autoDaily": false,
  "setting.apps.enabled": { files: true, chat: true, notes: true },
  "setting.ui.activeModule": "notes",
  "notes.items": [{ id: "note_bench", title: "Long note", body, updatedAt: Date.now() }],
  "accounting.tx": filler,
};

// The keys and the pause before each: the same for every field, from a fixed seed.
function typingPlan(count) {
  let seed = 20;
  const random = () => {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    return seed / 2 ** 32;
  };
  const words = "gọi lại cho anh Tuấn về hợp đồng quý bốn và gửi bảng giá mới".split(" ");
  const plan = [];
  let word = 0;
  while (plan.length < count) {
    const text = `${words[word++ % words.length]} `;
    for (let i = 0; i < text.length && plan.length < count; i++) {
      const afterWord = i === 0 && plan.length > 0;
      plan.push({ gap: Math.round(afterWord ? 320 + random() * 230 : 60 + random() * 90), key: text[i] });
    }
  }
  return plan;
}

// Runs in the page: types the planned keys into the field `css` selects, each when it is due.
const TYPE_IN_PAGE = `
  const [plan, css] = a;
  const field = document.querySelector(css);
  if (!field) throw new Error("no " + css);
  const channel = new MessageChannel();
  // A task queued behind everything already queued (a timer would be clamped after a few nested ones).
  const nextTask = () => new Promise((r) => { channel.port1.onmessage = () => r(); channel.port2.postMessage(0); });
  const nextFrame = () => new Promise((r) => requestAnimationFrame(r));
  const until = (at) => new Promise((r) => setTimeout(r, Math.max(0, at - performance.now())));
  let longestGap = 0;
  let watching = true;
  let last = performance.now();
  const watch = (now) => {
    longestGap = Math.max(longestGap, now - last);
    last = now;
    if (watching) requestAnimationFrame(watch);
  };
  field.focus();
  field.setSelectionRange(field.value.length, field.value.length);
  // The page holds still first (the search index is built from the 5 MB map after the start).
  for (let calm = 0, at = performance.now(); calm < 1500; ) {
    await nextFrame();
    const now = performance.now();
    calm = now - at < 25 ? calm + (now - at) : 0;
    at = now;
  }
  last = performance.now();
  requestAnimationFrame(watch);
  const before = field.value.length;
  const keys = [];
  let due = performance.now();
  for (const { gap, key } of plan) {
    due += gap;
    await until(due);
    const taken = performance.now();
    if (!document.execCommand("insertText", false, key)) throw new Error("the field took no text");
    await nextTask();
    const handled = performance.now();
    await nextFrame();
    const frameAt = performance.now();
    await nextTask();
    const drawn = performance.now();
    // A key still being shown when the next one is due makes that one wait, as a real key would.
    keys.push([taken - due, handled - taken, drawn - frameAt]);
  }
  await until(performance.now() + 700);
  watching = false;
  if (field.value.length !== before + plan.length) throw new Error("typed " + plan.length + " keys, the field grew by " + (field.value.length - before));
  return { keys, longestGap };`;

// A bare text area over the note's own, the same size, class and text, with nothing listening.
const ADD_BARE = `
  const note = document.querySelector(".notes-editor__body");
  const box = note.getBoundingClientRect();
  const bare = document.createElement("textarea");
  bare.id = "bench-bare";
  bare.className = note.className;
  bare.spellcheck = false;
  Object.assign(bare.style, { position: "fixed", left: box.left + "px", top: box.top + "px", width: box.width + "px", height: box.height + "px", zIndex: 9999 });
  bare.value = note.value;
  document.body.append(bare);
  return true;`;

/** Sessions of at most this long: the driver gives one script 30 s. */
const SESSION_MS = 15_000;

async function typeInto(app, css, plan) {
  const keys = [];
  let longestGap = 0;
  for (let at = 0; at < plan.length; ) {
    const part = [];
    for (let length = 0; at < plan.length && length + plan[at].gap < SESSION_MS; at++) {
      length += plan[at].gap + 20;
      part.push(plan[at]);
    }
    const answer = await app.evalAsync(TYPE_IN_PAGE, [part, css]);
    if (!answer.ok) throw new Error(answer.e);
    keys.push(...answer.v.keys);
    longestGap = Math.max(longestGap, answer.v.longestGap);
  }
  return { keys, longestGap };
}

const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];

function line(name, { keys, longestGap }) {
  const total = keys.map(([waited, script, frame]) => waited + script + frame);
  const f = (n) => n.toFixed(1).padStart(6);
  const over = total.filter((t) => t > FRAME_MS).length;
  const worst = keys[total.indexOf(Math.max(...total))];
  return (
    `  ${name.padEnd(28)} p50 ${f(percentile(total, 0.5))}  p95 ${f(percentile(total, 0.95))}  p99 ${f(percentile(total, 0.99))}` +
    `  max ${f(Math.max(...total))} (waited ${worst[0].toFixed(1)}, script ${worst[1].toFixed(1)}, frame ${worst[2].toFixed(1)})` +
    `  over a frame ${String(over).padStart(3)}  longest frame gap ${f(longestGap)}`
  );
}

const load = () => loadavg().map((n) => n.toFixed(2)).join(" ");
const loadBefore = load();
const plan = typingPlan(KEYS);
const home = mkdtempSync(join(tmpdir(), "korvane-notes-bench-"));
const dataDir = join(home, ".local/share/au.com.brelinq.marrowfen");
mkdirSync(dataDir, { recursive: true });
writeFileSync(join(dataDir, "korvane-data.json"), JSON.stringify(MAP));
const results = [];
let keyring = false;
try {
  for (const encrypted of [false, true]) {
    if (encrypted) {
      const setup = await Desktop.launch({ home });
      try {
        // Another run's key in the shared keyring would unlock a different file.
        await setup.invoke("keychain_delete", { key: "data-key" });
        keyring = true;
        const enabled = await setup.invoke("enc_enable", { plaintextJson: JSON.stringify(MAP) });
        if (!enabled.ok) throw new Error(enabled.error);
      } finally {
        await shutDown(setup);
      }
    }
    const app = await Desktop.launch({ home });
    try {
      await app.waitFor(`document.querySelector(".notes-editor__body")?.value.length >= ${NOTE_BYTES}`, 60000);
      const mode = encrypted ? "encrypted" : "plain";
      results.push([`note, ${mode} map`, await typeInto(app, ".notes-editor__body", plan)]);
      await app.session.execute(ADD_BARE);
      results.push([`bare text area, ${mode} run`, await typeInto(app, "#bench-bare", plan)]);
    } finally {
      await shutDown(app);
    }
  }
  console.log(
    `Typing ${KEYS} keys into a ${NOTE_BYTES / 1000} KB note, ${(JSON.stringify(MAP).length / 1e6).toFixed(1)} MB data map; ` +
      `ms per key (waited + script + frame), goal p99 under ${FRAME_MS.toFixed(1)}:`,
  );
  for (const [name, result] of results) console.log(line(name, result));
  console.log(`  ${cpus().length} cores; load average ${loadBefore} before, ${load()} after`);
} finally {
  if (keyring) {
    const last = await Desktop.launch({ home });
    try {
      await last.invoke("keychain_delete", { key: "data-key" });
    } finally {
      await shutDown(last);
    }
  }
  rmSync(home, { recursive: true, force: true });
}
