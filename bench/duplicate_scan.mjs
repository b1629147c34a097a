// The duplicate finder's scan over a generated tree of 20,000 files holding 2,000 candidate pairs
// (equal name and size), with the scan code exactly as the app ships it
// (ui/views/files/duplicates/scan.ts, type-stripped):
//   1. in Node over the tree held in memory: the walk, progress and grouping alone;
//   2. in the real binary's page over list_dir on the same tree on disk, beside a bare walk of
//      list_dir calls (the floor the host and bridge set) and `find` over the same folders; the
//      finder's scan with its content check through hash_files against the same scan grouping
//      by name and size only, in the same run.
// Half the pairs hold equal bytes; in the other half the files differ in their last byte only, so
// those above the host's first block (64 KB) must be read whole. A quarter of the pairs are larger
// than that block. The files were just written, so they are read from the page cache.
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

const PAIRS = 2_000;

/**
 * 20 department folders of 10 project folders of 100 files. The first 2,000 files are the first
 * copies of the candidate pairs, in their department's projects; the second copies sit ten
 * departments further on, named in another case. Candidate pair k has its own size: one in four
 * is 70–130 KB, the others 1–16 KB. Pairs with an odd k differ in their last byte.
 */
function treeSpec(root) {
  const folders = new Map([[root, []]]);
  const pairSize = (k) => (k % 4 === 0 ? 70_000 + ((k * 7919) % 60_000) : 1_000 + ((k * 613) % 15_000));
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
        // Files 0–1,999 and 10,000–11,999 (by walk order) are the pairs' two copies.
        const copy = made < PAIRS ? 0 : made >= 10_000 && made < 10_000 + PAIRS ? 1 : -1;
        const k = copy === 0 ? made : made - 10_000;
        const name = copy < 0 ? `note-${d}-${p}-${i}.txt` : copy === 0 ? `IMG_${k}.jpg` : `img_${k}.JPG`;
        const size = copy < 0 ? 100 + (made % 900) : pairSize(k);
        // The byte each file ends with: a pair with an odd k differs there.
        const last = copy === 1 && k % 2 === 1 ? 0x43 : 0x42;
        files.push({ name, path: `${project}/${name}`, is_dir: false, size, last });
      }
      folders.set(project, files);
    }
  }
  return folders;
}

/** What the finder does without reading: every candidate counts as a copy. */
const sameForAll = async (paths) => paths.map((path) => ({ path, digest: "name-and-size" }));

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
      hashFiles: sameForAll,
      isCancelled: () => false,
      onProgress: () => progressTimes.push(performance.now()),
      onCompareProgress: () => {},
      // Node has no window to post to; its own next-task hop stands in.
      yieldToUi: () => new Promise((resume) => setImmediate(resume)),
    });
    const totalMs = performance.now() - t0;
    if (run > 0) results.push({ totalMs, files: outcome.filesSeen, groups: outcome.groups.length, progressTimes });
  }
  results.sort((a, b) => a.totalMs - b.totalMs);
  summarise("in Node, tree in memory, name and size only (median of 3)", results[1]);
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
  for (const entry of entries) {
    if (entry.is_dir) continue;
    const bytes = Buffer.alloc(entry.size, 0x78);
    bytes[entry.size - 1] = entry.last;
    writeFileSync(entry.path, bytes);
  }
}

const findStart = performance.now();
const found = spawnSync("find", [root, "-maxdepth", "6", "-type", "f", "-printf", "."], { encoding: "utf8" });
const findMs = performance.now() - findStart;
console.log(`find over the same tree: ${findMs.toFixed(1)} ms for ${found.stdout.length} files`);

const app = await Desktop.launch({ home });
try {
  // The page's content policy loads scripts only from the bundle, so the module's code goes into
  // the driver's script itself, its exports gathered into one object.
  const inline = `const scan = (() => { ${code.replace(/^export /gm, "")}
    return { SCAN_DEPTH_LIMIT, scanForDuplicates, yieldToUi }; })();`;
  const answer = await app.evalAsync(
    `const [root, runs] = a;
     ${inline}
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
     const hashFiles = (paths) => host.invoke("hash_files", { paths });
     const sameForAll = async (paths) => paths.map((path) => ({ path, digest: "name-and-size" }));
     const measure = async (check) => {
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
         hashFiles: check,
         isCancelled: () => false,
         onProgress: () => progressTimes.push(performance.now()),
         onCompareProgress: () => progressTimes.push(performance.now()),
         yieldToUi: scan.yieldToUi,
       });
       const totalMs = performance.now() - t0;
       scanning = false;
       if (run > 0) results.push({ totalMs, files: outcome.filesSeen, groups: outcome.groups.length, progressTimes, longestStall });
     }
     return results;
     };
     // Alternated, so neither variant has the warmer caches.
     const nameOnly = [];
     const contents = [];
     for (let round = 0; round < 2; round++) {
       nameOnly.push(...(await measure(sameForAll)));
       contents.push(...(await measure(hashFiles)));
     }
     return { floors, nameOnly, contents };`,
    [root, RUNS],
  );
  if (!answer.ok) throw new Error(answer.e);
  const { floors, nameOnly, contents } = answer.v;
  floors.sort((a, b) => a.totalMs - b.totalMs);
  console.log(`real binary, bare list_dir walk (floor, median of 3): ${floors[1].totalMs.toFixed(1)} ms for ${floors[1].files} files`);
  const median = (list) => list.sort((a, b) => a.totalMs - b.totalMs)[Math.floor(list.length / 2)];
  const names = median(nameOnly);
  const checked = median(contents);
  summarise(`real binary, name and size only (median of ${nameOnly.length})`, names);
  summarise(`real binary, with the content check (median of ${contents.length})`, checked);
  console.log(
    `content check / name and size only: ${(checked.totalMs / names.totalMs).toFixed(2)}; ` +
      `scan / bare walk: ${(checked.totalMs / floors[1].totalMs).toFixed(2)}; scan / find: ${(checked.totalMs / findMs).toFixed(1)}`,
  );
} finally {
  await app.close();
  rmSync(home, { recursive: true, force: true });
}
