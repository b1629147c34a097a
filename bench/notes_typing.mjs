// Typing in a long note on the real binary: main-thread time per keystroke in a 100 KB note with a
// 5 MB data map, the data map plain and then encrypted, against a bare text area holding the same
// text in the same page and run.
//
// A keystroke's time is the script it runs (the input handler, the render, the write handed to the
// data layer, up to the next task) plus the drawing of the frame that shows it (from the frame's
// animation callback to the task after it). Keys come 40 ms apart in bursts of 25, with a 400 ms
// pause before each burst, so the encrypted map's coalesced save runs between bursts; the longest
// frame gap of the whole typing session is reported too, so a save that blocks the page is seen.
//
//   flock /tmp/korvane-e2e.lock scripts/with-desktop.sh node bench/notes_typing.mjs [keys]

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Desktop } from "../e2e/lib/desktop.mjs";

const KEYS = Number(process.argv[2] ?? 200);
const NOTE_BYTES = 100_000;
const MAP_BYTES = 5_000_000;

const sentence = "Doanh thu quý ba tăng đều ở cả ba chi nhánh; cần gửi báo giá mới cho khách hàng trước thứ Sáu. ";
const body = sentence.repeat(Math.ceil(NOTE_BYTES / sentence.length)).slice(0, NOTE_BYTES);
// The rest of the map: records of another view, 5 MB of JSON in all.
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

const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];

// Runs in the page: types KEYS characters into the field found by `find()`, answering each key's
// main-thread time and the longest gap between frames meanwhile.
const TYPE_IN_PAGE = `
  const [keys, css] = a;
  const field = document.querySelector(css);
  if (!field) throw new Error("no " + css);
  const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value").set;
  const nextTask = () => new Promise((r) => setTimeout(r, 0));
  const nextFrame = () => new Promise((r) => requestAnimationFrame(r));
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));
  let longestGap = 0;
  let watching = true;
  let last = performance.now();
  const watch = (now) => {
    longestGap = Math.max(longestGap, now - last);
    last = now;
    if (watching) requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
  field.focus();
  field.setSelectionRange(field.value.length, field.value.length);
  const times = [];
  for (let i = 0; i < keys; i++) {
    await pause(i === 0 ? 400 : 40);
    const t0 = performance.now();
    setValue.call(field, field.value + "x");
    field.dispatchEvent(new Event("input", { bubbles: true }));
    await nextTask();
    const script = performance.now() - t0;
    await nextFrame();
    const drawn = performance.now();
    await nextTask();
    times.push(script + (performance.now() - drawn));
  }
  await pause(600);
  watching = false;
  return { times, longestGap, length: field.value.length };`;

// A bare text area over the note's own, the same size and text, with nothing listening.
const ADD_BARE = `
  const note = document.querySelector(".notes-editor__body");
  const box = note.getBoundingClientRect();
  const bare = document.createElement("textarea");
  bare.id = "bench-bare";
  bare.className = note.className;
  Object.assign(bare.style, { position: "fixed", left: box.left + "px", top: box.top + "px", width: box.width + "px", height: box.height + "px", zIndex: 9999 });
  bare.value = note.value;
  document.body.append(bare);
  return true;`;

// One burst of 25 keys per script call: the driver gives a script 30 s.
const BURST = 25;

async function typeInto(app, css) {
  const times = [];
  let longestGap = 0;
  for (let typed = 0; typed < KEYS; typed += BURST) {
    const answer = await app.evalAsync(TYPE_IN_PAGE, [Math.min(BURST, KEYS - typed), css]);
    if (!answer.ok) throw new Error(answer.e);
    times.push(...answer.v.times);
    longestGap = Math.max(longestGap, answer.v.longestGap);
  }
  return { times, longestGap };
}

async function shutDown(app) {
  try {
    await app.session.execute(`window.__KORVANE_HOST__.invoke("plugin:window|close", {}); return true;`);
  } catch {
    // On its way out already.
  }
  await new Promise((r) => setTimeout(r, 1500));
  await app.close();
}

function line(name, result) {
  const { times, longestGap } = result;
  const f = (n) => n.toFixed(1).padStart(6);
  return `  ${name.padEnd(30)} p50 ${f(percentile(times, 0.5))}  p99 ${f(percentile(times, 0.99))}  max ${f(Math.max(...times))}  longest frame gap ${f(longestGap)}`;
}

const home = mkdtempSync(join(tmpdir(), "korvane-notes-bench-"));
const dataDir = join(home, ".local/share/au.com.brelinq.marrowfen");
mkdirSync(dataDir, { recursive: true });
writeFileSync(join(dataDir, "korvane-data.json"), JSON.stringify(MAP));
const results = [];
try {
  for (const encrypted of [false, true]) {
    if (encrypted) {
      const setup = await Desktop.launch({ home });
      await setup.invoke("keychain_delete", { key: "data-key" });
      const enabled = await setup.invoke("enc_enable", { plaintextJson: JSON.stringify(MAP) });
      if (!enabled.ok) throw new Error(enabled.error);
      await shutDown(setup);
    }
    const app = await Desktop.launch({ home });
    try {
      await app.waitFor(`document.querySelector(".notes-editor__body")?.value.length >= ${NOTE_BYTES}`, 30000);
      const mode = encrypted ? "encrypted" : "plain";
      results.push([`note, ${mode} map`, await typeInto(app, ".notes-editor__body")]);
      await app.session.execute(ADD_BARE);
      results.push([`bare text area (${mode} run)`, await typeInto(app, "#bench-bare")]);
    } finally {
      await shutDown(app);
    }
  }
  console.log(`Typing ${KEYS} keys into a ${NOTE_BYTES / 1000} KB note, ${(JSON.stringify(MAP).length / 1e6).toFixed(1)} MB data map; main-thread ms per key:`);
  for (const [name, result] of results) console.log(line(name, result));
} finally {
  try {
    const last = await Desktop.launch({ home });
    await last.invoke("keychain_delete", { key: "data-key" });
    await shutDown(last);
  } catch {
    // Nothing was stored in the keyring.
  }
  rmSync(home, { recursive: true, force: true });
}
