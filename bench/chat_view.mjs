// The AI Chat view on the real binary with 500 stored conversations, one of them 2,000 messages
// long: opening the view, opening the long conversation (beside a four-message one, measured in
// the same run), jumping through it, a continuous scroll's frame times, and a title search.
//
//   flock /tmp/korvane-build.lock scripts/with-desktop.sh node bench/chat_view.mjs [conversations] [messages]

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Desktop } from "../e2e/lib/desktop.mjs";

const THREADS = Number(process.argv[2] ?? 500);
const MESSAGES = Number(process.argv[3] ?? 2000);
const ROUNDS = 5;

const answer = (i) =>
  [
    `## Summary ${i}`,
    `Revenue **rose** by ${i % 17}% according to [[ref:report-${i}.pdf]], with \`costs\` flat.`,
    "- North region held steady",
    "- South region grew fastest",
    "1. Check the invoices",
    "2. Send the follow-up",
  ].join("\n");

function conversation(index, count) {
  const id = `thr_bench${String(index).padStart(4, "0")}`;
  const messages = [];
  for (let i = 0; i < count; i++) {
    messages.push(
      i % 2 === 0
        ? { id: `m_${id}_${i}`, role: "u", time: "09:30", text: `Question ${i}: what changed in project ${index}?`, refs: i % 10 === 0 ? ["report.pdf"] : [] }
        : {
            id: `m_${id}_${i}`,
            role: "a",
            time: "09:31",
            modelName: "Family 7B",
            text: answer(i),
            cost: "Used ~1,234 tokens · cloud · zero-retention",
            generating: false,
            stopped: false,
            error: false,
          },
    );
  }
  return { id, title: `Project ${String(index).padStart(3, "0")} review`, messages, updatedAt: 1_765_000_000_000 - index * 60_000 };
}

const threads = [conversation(0, MESSAGES)];
for (let i = 1; i < THREADS; i++) threads.push(conversation(i, 4));

const home = mkdtempSync(join(tmpdir(), "korvane-chat-bench-"));
const dataDir = join(home, ".local/share/au.com.brelinq.marrowfen");
mkdirSync(dataDir, { recursive: true });
writeFileSync(
  join(dataDir, "korvane-data.json"),
  JSON.stringify({
    "setting.tour.seen": true,
    "setting.token.autoDaily": false,
    "setting.ui.activeModule": "files",
    "setting.chat.activeId": "thr_bench0002",
    "chat.threads": threads,
  }),
);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];

// Runs in the page: waits for a condition, then for the next paint; answers nothing.
const helpers = `
  const settle = (test, label = String(test)) => new Promise((done, fail) => {
    const end = performance.now() + 25000;
    const check = () => {
      if (test()) requestAnimationFrame(() => done());
      else if (performance.now() > end) fail(new Error("timed out waiting for " + (typeof label === "function" ? label() : label)));
      else requestAnimationFrame(check);
    };
    check();
  });
  const row = (id) => document.querySelector('.chat-row[data-thread="' + id + '"] .chat-row__main');
  const shown = (id) => !!document.querySelector('[data-message="' + id + '"]');
  const scroller = () => document.querySelector(".chat-thread");
  // Scrolls 300 px per frame for \`frames\` frames; answers the time between frames.
  const scrollGaps = (element, frames) => new Promise((done) => {
    const gaps = [];
    let last = performance.now();
    const tick = () => {
      const now = performance.now();
      gaps.push(now - last);
      last = now;
      element.scrollTop += 300;
      if (gaps.length < frames) requestAnimationFrame(tick);
      else done(gaps);
    };
    requestAnimationFrame(tick);
  });
  const search = document.querySelector(".chat-side__search input");
  const type = (text) => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(search, text);
    search.dispatchEvent(new Event("input", { bubbles: true }));
  };`;

const app = await Desktop.launch({ home });
try {
  await app.waitFor("document.querySelector('.rail [data-view=chat]')", 30000);
  const results = { openView: [], openShort: [], openLong: [], jump: [], search: [], clearSearch: [] };
  const frames = [];
  const peerFrames = [];
  let domRows = 0;

  for (let round = 0; round < ROUNDS; round++) {
    const run = async (name, body) => {
      const answer = await app.evalAsync(`${helpers}\n${body}`, [THREADS, MESSAGES]);
      if (!answer.ok) throw new Error(`${name}: ${answer.e}`);
      return answer.v;
    };

    results.openView.push(
      await run("openView", `
        document.querySelector('.rail [data-view="files"]').click();
        await settle(() => !document.querySelector(".chat-view"));
        const t0 = performance.now();
        document.querySelector('.rail [data-view="chat"]').click();
        await settle(() => document.querySelectorAll(".chat-row").length === a[0] && shown("m_thr_bench0002_3"));
        return performance.now() - t0;`),
    );
    results.openLong.push(
      await run("openLong", `
        const t0 = performance.now();
        row("thr_bench0000").click();
        await settle(() => shown("m_thr_bench0000_" + (a[1] - 1)));
        return performance.now() - t0;`),
    );
    const jumps = await run("jump", `
      const times = [];
      const element = scroller();
      const ids = () => Array.from(document.querySelectorAll("[data-message]")).map((m) => m.dataset.message);
      for (let step = 1; step <= 10; step++) {
        // A reader pauses between jumps; the rows just drawn finish being measured meanwhile.
        await new Promise((r) => setTimeout(r, 150));
        const before = new Set(ids());
        const t0 = performance.now();
        element.scrollTop = (element.scrollHeight - element.clientHeight) * (1 - step / 10);
        // Drawn once the rows on screen are all new ones.
        await settle(() => ids().length > 0 && ids().every((id) => !before.has(id)),
          () => "step " + step + ": scrollTop " + element.scrollTop + "/" + element.scrollHeight + " shows " + ids().map((id) => id.split("_").pop()).join(","));
        times.push(performance.now() - t0);
      }
      return times;`);
    results.jump.push(median(jumps));
    const scroll = await run("scroll", `
      const element = scroller();
      element.scrollTop = 0;
      await settle(() => shown("m_thr_bench0000_0"));
      const gaps = await scrollGaps(element, 120);
      return { gaps: gaps.slice(1), rows: document.querySelectorAll("[data-message]").length };`);
    frames.push(...scroll.gaps);
    // The peer in the same run: the same scroll over the conversation column, 500 plain rows
    // that are all in the page and never re-render while scrolled.
    const peer = await run("peerScroll", `
      const element = document.querySelector(".chat-rows");
      element.scrollTop = 0;
      const gaps = await scrollGaps(element, 60);
      element.scrollTop = 0;
      return gaps.slice(1);`);
    peerFrames.push(...peer);
    domRows = Math.max(domRows, scroll.rows);
    results.openShort.push(
      await run("openShort", `
        const t0 = performance.now();
        row("thr_bench0002").click();
        await settle(() => shown("m_thr_bench0002_3"));
        return performance.now() - t0;`),
    );
    results.search.push(
      await run("search", `
        const t0 = performance.now();
        type("project 4");
        await settle(() => document.querySelectorAll(".chat-row:not(.hide)").length === 100);
        return performance.now() - t0;`),
    );
    results.clearSearch.push(
      await run("clearSearch", `
        const t0 = performance.now();
        type("");
        await settle(() => document.querySelectorAll(".chat-row:not(.hide)").length === a[0]);
        return performance.now() - t0;`),
    );
  }

  console.log(`AI Chat view, ${THREADS} conversations, one of ${MESSAGES.toLocaleString("en-US")} messages; median of ${ROUNDS} rounds (ms):`);
  const short = median(results.openShort);
  for (const [name, values] of Object.entries(results)) {
    const ratio = name === "openLong" ? `  (${(median(values) / short).toFixed(2)}× a 4-message conversation)` : "";
    console.log(`  ${name.padEnd(12)} ${median(values).toFixed(1).padStart(8)}${ratio}`);
  }
  console.log(`  scrolling 300 px a frame: frame gap p50 ${percentile(frames, 0.5).toFixed(1)} ms, p95 ${percentile(frames, 0.95).toFixed(1)} ms, max ${Math.max(...frames).toFixed(1)} ms`);
  console.log(`  peer, the 500-row column scrolled the same way: frame gap p50 ${percentile(peerFrames, 0.5).toFixed(1)} ms, p95 ${percentile(peerFrames, 0.95).toFixed(1)} ms`);
  console.log(`  message elements in the page while scrolling: at most ${domRows} of ${MESSAGES}`);
} finally {
  await app.close();
  rmSync(home, { recursive: true, force: true });
}
