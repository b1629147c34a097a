// The Files view over a folder of 50,000 files on the real binary: time from opening the folder
// to its first rows on screen, time of a filter change, a search, a sort change and a jump of the
// scroll position, each beside the host's own list_dir of the same folder measured in the same
// run through the same bridge, beside one idle frame (every figure waits for a drawn frame) and
// beside the redraw of a single word, which is what any change costs before the view's own work,
// and beside the same jump of the scroll position in a bare scroller without React.
//
//   flock /tmp/korvane-build.lock scripts/with-desktop.sh node bench/files_view.mjs [files]

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Desktop } from "../e2e/lib/desktop.mjs";
import { SETTLE_IN_PAGE } from "./pageSettle.mjs";

const COUNT = Number(process.argv[2] ?? 50_000);
const ROUNDS = 5;
const EXTENSIONS = ["pdf", "docx", "xlsx", "csv", "png", "jpg", "txt", "md", "zip", "json"];

const home = mkdtempSync(join(tmpdir(), "korvane-files-bench-"));
const root = join(home, "Workspace");
const big = join(root, "big");
mkdirSync(big, { recursive: true });
mkdirSync(join(root, "small"));
for (let i = 0; i < COUNT; i++) {
  writeFileSync(join(big, `file_${String(i).padStart(5, "0")}.${EXTENSIONS[i % EXTENSIONS.length]}`), "x".repeat(i % 97));
}
const dataDir = join(home, ".local/share/au.com.brelinq.marrowfen");
mkdirSync(dataDir, { recursive: true });
writeFileSync(
  join(dataDir, "korvane-data.json"),
  JSON.stringify({ "setting.tour.seen": true, "setting.token.autoDaily": false, "setting.files.root": root }),
);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const app = await Desktop.launch({ home });
try {
  await app.waitFor(`document.querySelector('.file-row[data-path$="/big"]')`, 30000);
  const results = { listDir: [], frame: [], repaint: [], bareScroll: [], open: [], filter: [], search: [], sort: [], scroll: [] };

  for (let round = 0; round < ROUNDS; round++) {
    const host = await app.evalAsync(
      `const t0 = performance.now();
       const entries = await window.__KORVANE_HOST__.invoke("list_dir", { path: a[0] });
       return { ms: performance.now() - t0, n: entries.length };`,
      [big],
    );
    if (!host.ok || host.v.n !== COUNT) throw new Error(`list_dir answered ${JSON.stringify(host)}`);
    results.listDir.push(host.v.ms);

    const measure = async (name, body) => {
      const answer = await app.evalAsync(`${SETTLE_IN_PAGE}
        const rowOf = (file) => document.querySelector('.file-row[data-path$="/' + file + '"]');
        const field = document.querySelector(".files-search input");
        const type = (text) => {
          Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(field, text);
          field.dispatchEvent(new Event("input", { bubbles: true }));
        };
        const sortBy = async (index) => {
          Array.from(document.querySelectorAll('.files-toolbar button[aria-haspopup="menu"]')).find((b) => b.textContent.trim() === "Sort").click();
          await settle(() => document.querySelector(".kit-menu"), "the sort menu");
          document.querySelectorAll(".kit-menu .kit-menu__item")[index].click();
        };
        ${body}`, [COUNT]);
      if (!answer.ok) throw new Error(`${name}: ${answer.e}`);
      if (answer.v !== null) results[name].push(answer.v);
    };

    // The floor of every figure below: a change is seen once the next frame has been drawn.
    await measure("frame", `const t0 = performance.now();
      await settle(() => true);
      return performance.now() - t0;`);
    // A change of one word's colour: what any visible change costs this web view before the view's own work.
    await measure("repaint", `const title = document.querySelector(".files-tree__title");
      const t0 = performance.now();
      title.style.color = title.style.color === "red" ? "" : "red";
      await settle(() => getComputedStyle(title).color !== "");
      return performance.now() - t0;`);
    // A plain scroller of the same height beside the list, rows placed by a bare scroll handler:
    // what a jump of the scroll position costs this web view without React or the view.
    await measure("bareScroll", `const box = document.createElement("div");
      box.style.cssText = "position:fixed;left:300px;top:200px;width:800px;height:700px;overflow:auto;z-index:99;background:#123";
      const spacer = document.createElement("div");
      spacer.style.cssText = "position:relative;height:" + a[0] * 34 + "px";
      box.append(spacer);
      document.body.append(box);
      const place = () => {
        const first = Math.floor(box.scrollTop / 34);
        spacer.replaceChildren(...Array.from({ length: 24 }, (_, i) => {
          const row = document.createElement("div");
          row.style.cssText = "position:absolute;left:0;right:0;height:34px;top:" + (first + i) * 34 + "px";
          row.dataset.index = String(first + i);
          row.textContent = "file_" + (first + i);
          return row;
        }));
      };
      box.addEventListener("scroll", place);
      place();
      await settle(() => true);
      const middle = Math.floor(a[0] / 2);
      const t0 = performance.now();
      box.scrollTop = middle * 34;
      await settle(() => spacer.firstChild?.dataset.index === String(middle));
      const ms = performance.now() - t0;
      box.remove();
      return ms;`);
    await measure("open", `const t0 = performance.now();
      rowOf("big").querySelector(".file-row__label").click();
      await settle(() => document.querySelector(".crumbs__here")?.textContent === "big" && document.querySelectorAll('.file-row[data-path*="/big/"]').length > 0);
      return performance.now() - t0;`);
    await measure("filter", `const t0 = performance.now();
      document.querySelector('[data-kind="pdf"]').click();
      await settle(() => document.querySelector('[data-kind="pdf"]').getAttribute("aria-pressed") === "true" && Array.from(document.querySelectorAll(".file-row")).every((r) => r.dataset.path.endsWith(".pdf")));
      const ms = performance.now() - t0;
      document.querySelector('[data-kind="all"]').click();
      await settle(() => document.querySelector('[data-kind="all"]').getAttribute("aria-pressed") === "true");
      return ms;`);
    await measure("search", `const t0 = performance.now();
      type("file_0042");
      await settle(() => document.querySelectorAll(".file-row").length >= 1 && Array.from(document.querySelectorAll(".file-row")).every((r) => r.dataset.path.includes("file_0042")));
      const ms = performance.now() - t0;
      type("");
      await settle(() => document.querySelectorAll(".file-row").length > 10);
      return ms;`);
    await measure("sort", `await sortBy(0);
      await settle(() => true);
      const t0 = performance.now();
      await sortBy(1);
      await settle(() => document.querySelector(".file-row")?.dataset.path.endsWith("/file_00000.pdf"));
      return performance.now() - t0;`);
    await measure("scroll", `const body = document.querySelector(".files-table .data-table__body");
      const middle = Math.floor(a[0] / 2);
      const t0 = performance.now();
      body.scrollTop = body.scrollHeight / 2;
      await settle(() => Array.from(document.querySelectorAll(".file-row")).some((r) => Math.abs(Number(r.getAttribute("aria-rowindex")) - middle) < 40));
      const ms = performance.now() - t0;
      body.scrollTop = 0;
      document.querySelector('button[aria-label="Go to parent folder"]').click();
      await settle(() => rowOf("big") !== null);
      // Scroll events close menus; let the last one pass before opening the sort menu again.
      await new Promise((r) => setTimeout(r, 300));
      await sortBy(0);
      return ms;`);
  }

  const hostMedian = median(results.listDir);
  console.log(`Files view over ${COUNT.toLocaleString("en-US")} files, median of ${ROUNDS} rounds (ms):`);
  for (const [name, values] of Object.entries(results)) {
    const ms = median(values);
    const ratio = name === "listDir" ? "" : `  (${(ms / hostMedian).toFixed(2)}× list_dir)`;
    console.log(`  ${name.padEnd(8)} ${ms.toFixed(1).padStart(8)}${ratio}   all: ${values.map((v) => v.toFixed(0)).join(", ")}`);
  }
} finally {
  await app.close();
  rmSync(home, { recursive: true, force: true });
}
