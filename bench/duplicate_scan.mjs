// The duplicate finder's scan over a generated tree of 20,000 files, with the scan code exactly as
// the app ships it (ui/views/files/duplicates/scan.ts, type-stripped):
//   1. in Node over the tree held in memory: the walk, progress and grouping alone;
//   2. in the real binary's page over list_dir on the same tree on disk, beside a bare walk of
//      list_dir calls (the floor the host and bridge set) and `find` over the same folders.
// Reported: total time, progress events and the gaps between them, and in the page the longest
// wait of a 0 ms timer during the scan (how long the window could not react).
// Part 2 needs a build and a desktop session:
//   flock /tmp/korvane-build.lock scripts/with-desktop.sh node bench/duplicate_scan.mjs
// Without a display only part 1 runs.

import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

const repo = resolve(import.meta.dirname, "..");
const FILES = 20_000;
const RUNS = 3;

/** The scan module as JavaScript. */
async function scanModuleCode() {
  const vite = await import(pathToFileURL(join(repo, "ui/node_modules/vite/dist/node/index.js")).href);
  const source = readFileSync(join(repo, "ui/views/files/duplicates/scan.ts"), "utf8");
  return (await vite.transformWithOxc(source, "scan.ts", { lang: "ts" })).code;
}

/**
 * 20 department folders of 10 project folders of 100 files. In each project five files are
 * invoices whose names (in varying case) and sizes repeat across projects: 50 duplicate groups.
 */
function treeSpec(root) {
  const folders = new Map([[root, []]]);
  let made = 0;
  for (let d = 0; d < 20; d++) {
    const dept = `${root}/dept-${d}`;
    folders.get(root).push({ name: `dept-${d}`, path: dept, is_dir: true, size: 0 });
    folders.set(dept, []);
    for (let p = 0; p < 10; p++) {
      const project = `${dept}/project-${p}`;
      folders.get(dept).push({ name: `project-${p}`, path: project, is_dir: true, size: 0 });
      const files = [];
      for (let i = 0; i < 100; i++, made++) {
        const shared = i < 5;
        const k = (d * 10 + p + i) % 50;
        const name = shared ? (p % 2 === 0 ? `Invoice-${k}.PDF` : `invoice-${k}.pdf`) : `note-${d}-${p}-${i}.txt`;
        const size = shared ? 1000 + k : 100 + (made % 900);
        files.push({ name, path: `${project}/${name}`, is_dir: false, size });
      }
      folders.set(project, files);
    }
  }
  return folders;
}

function summarise(label, { totalMs, files, groups, progressTimes, longestStall }) {
  const gaps = progressTimes.slice(1).map((t, i) => t - progressTimes[i]).sort((a, b) => a - b);
  const at = (q) => gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))] ?? 0;
  const stallText = longestStall === undefined ? "" : `; longest 0 ms timer wait ${longestStall.toFixed(1)} ms`;
  console.log(
    `${label}: ${totalMs.toFixed(1)} ms for ${files} files, ${groups} groups; ${progressTimes.length} progress events, ` +
      `gap median ${at(0.5).toFixed(2)} ms, p99 ${at(0.99).toFixed(2)} ms, max ${(gaps.at(-1) ?? 0).toFixed(2)} ms${stallText}`,
  );
}

// ----------------------------------------------------------------------------- 1. in Node

const code = await scanModuleCode();
const moduleFile = join(mkdtempSync(join(tmpdir(), "korvane-dupbench-")), "scan.mjs");
writeFileSync(moduleFile, code);
const scan = await import(pathToFileURL(moduleFile).href);
rmSync(resolve(moduleFile, ".."), { recursive: true, force: true });

{
  const folders = treeSpec("/w");
  const results = [];
  for (let run = 0; run < RUNS + 1; run++) {
    const progressTimes = [];
    const t0 = performance.now();
    const outcome = await scan.scanForDuplicates("/w", {
      listDir: async (path) => folders.get(path) ?? [],
      isCancelled: () => false,
      onProgress: () => progressTimes.push(performance.now()),
      // Node has no window to post to; its own next-task hop stands in.
      yieldToUi: () => new Promise((resume) => setImmediate(resume)),
    });
    const totalMs = performance.now() - t0;
    if (run > 0) results.push({ totalMs, files: outcome.filesSeen, groups: outcome.groups.length, progressTimes });
  }
  results.sort((a, b) => a.totalMs - b.totalMs);
  summarise("in Node, tree in memory (median of 3)", results[1]);
}

// ----------------------------------------------------------------------------- 2. real binary

if (!process.env.DISPLAY) {
  console.log("no display: the real-binary part was skipped (run it inside scripts/with-desktop.sh)");
  process.exit(0);
}

const { Desktop } = await import("../e2e/lib/desktop.mjs");
const home = mkdtempSync(join(tmpdir(), "korvane-dupbench-home-"));
const root = join(home, "Workspace");
const folders = treeSpec(root);
for (const [folder, entries] of folders) {
  mkdirSync(folder, { recursive: true });
  for (const entry of entries) if (!entry.is_dir) writeFileSync(entry.path, "x".repeat(entry.size));
}

const findStart = performance.now();
const found = spawnSync("find", [root, "-maxdepth", "6", "-type", "f", "-printf", "."], { encoding: "utf8" });
const findMs = performance.now() - findStart;
console.log(`find over the same tree: ${findMs.toFixed(1)} ms for ${found.stdout.length} files`);

const app = await Desktop.launch({ home });
try {
  const answer = await app.evalAsync(
    `const [code, root, runs] = a;
     const scan = await import(URL.createObjectURL(new Blob([code], { type: "text/javascript" })));
     const host = window.__KORVANE_HOST__;
     const listDir = async (path) => {
       try {
         const entries = await host.invoke("list_dir", { path, showHidden: false });
         return Array.isArray(entries) ? entries : [];
       } catch {
         return [];
       }
     };
     const bareWalk = async (path, level) => {
       if (level > scan.SCAN_DEPTH_LIMIT) return 0;
       let files = 0;
       for (const entry of await listDir(path)) files += entry.is_dir ? await bareWalk(entry.path, level + 1) : 1;
       return files;
     };
     const floors = [];
     for (let run = 0; run < runs; run++) {
       const t0 = performance.now();
       const files = await bareWalk(root, 0);
       floors.push({ totalMs: performance.now() - t0, files });
     }
     const results = [];
     for (let run = 0; run < runs + 1; run++) {
       let scanning = true;
       let longestStall = 0;
       let lastTick = performance.now();
       const tick = () => {
         const now = performance.now();
         longestStall = Math.max(longestStall, now - lastTick);
         lastTick = now;
         if (scanning) setTimeout(tick, 0);
       };
       setTimeout(tick, 0);
       const progressTimes = [];
       const t0 = performance.now();
       const outcome = await scan.scanForDuplicates(root, {
         listDir,
         isCancelled: () => false,
         onProgress: () => progressTimes.push(performance.now()),
         yieldToUi: scan.yieldToUi,
       });
       const totalMs = performance.now() - t0;
       scanning = false;
       if (run > 0) results.push({ totalMs, files: outcome.filesSeen, groups: outcome.groups.length, progressTimes, longestStall });
     }
     return { floors, results };`,
    [code, root, RUNS],
  );
  if (!answer.ok) throw new Error(answer.e);
  const { floors, results } = answer.v;
  floors.sort((a, b) => a.totalMs - b.totalMs);
  console.log(`real binary, bare list_dir walk (floor, median of 3): ${floors[1].totalMs.toFixed(1)} ms for ${floors[1].files} files`);
  results.sort((a, b) => a.totalMs - b.totalMs);
  summarise("real binary, the finder's scan over list_dir (median of 3)", results[1]);
  console.log(`ratio scan / bare walk: ${(results[1].totalMs / floors[1].totalMs).toFixed(2)}; scan / find: ${(results[1].totalMs / findMs).toFixed(1)}`);
} finally {
  await app.close();
  rmSync(home, { recursive: true, force: true });
}
