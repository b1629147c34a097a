// The closing tally of scripts/test.sh: reads each layer's log as its runner wrote it and adds up
// passed, failed and skipped tests, naming every skipped test the runner names. A layer whose
// log holds no summary (the runner crashed or never started) counts as one failure, and tests a
// runner cancelled (a failed `before` hook) count as failed: a green tally means the tests ran.
//
//   node scripts/tally.mjs LOG_DIR     prints the skipped tests and "total: …"; exit 1 on a failure

import { existsSync, readFileSync } from "node:fs";
import { basename, join } from "node:path";
import { pathToFileURL } from "node:url";

const stripColour = (text) => text.replace(/\x1b\[[0-9;]*m/g, "");
const count = (text, pattern) => Number(text.match(pattern)?.[1] ?? 0);

/** A layer that left no summary: it did not run to the end. */
const broken = (why) => ({ passed: 0, failed: 1, skipped: [], problem: why });

/**
 * vitest's default reporter, with the names of tests that did not run from its JSON report
 * (`--reporter=json --outputFile.json=…`) when there is one.
 */
export function vitestTally(log, jsonReport) {
  const text = stripColour(log);
  const tests = text.match(/^\s*Tests\s+(.*)$/m)?.[1];
  const files = text.match(/^\s*Test Files\s+(.*)$/m)?.[1] ?? "";
  if (tests === undefined) return broken("vitest printed no summary");
  const failedFiles = count(files, /(\d+) failed/);
  const failedTests = count(tests, /(\d+) failed/);
  const notRun = count(tests, /(\d+) skipped/) + count(tests, /(\d+) todo/);
  const skipped = [];
  if (jsonReport) {
    for (const file of JSON.parse(jsonReport).testResults ?? [])
      for (const test of file.assertionResults ?? [])
        if (["skipped", "pending", "todo"].includes(test.status)) skipped.push(`${basename(file.name)}: ${test.fullName}`);
  }
  while (skipped.length < notRun) skipped.push("(unnamed)");
  // A file that fails to load has no failed test, only a failed file.
  return { passed: count(tests, /(\d+) passed/), failed: Math.max(failedTests, failedFiles), skipped };
}

/** ctest: skipped and disabled tests count in its "tests passed" figure; they are taken out. */
export function ctestTally(log) {
  const summary = log.match(/(\d+)% tests passed, (\d+) tests? failed out of (\d+)/);
  if (!summary) return broken("ctest printed no summary");
  const failed = Number(summary[2]);
  const total = Number(summary[3]);
  const skipped = [];
  const section = log.split(/^The following tests did not run:$/m)[1] ?? "";
  for (const line of section.split("\n").slice(1)) {
    const match = line.match(/^\s+\d+ - (.+) \((Skipped|Disabled|Not Run)\)\s*$/);
    if (!match) break;
    skipped.push(`${match[1]} (${match[2].toLowerCase()})`);
  }
  return { passed: Math.max(0, total - failed - skipped.length), failed, skipped };
}

/** A GoogleTest binary run directly. */
export function gtestTally(log) {
  if (!/^\[==========\] \d+ tests? from .* ran\./m.test(log)) return broken("the test binary did not finish");
  const passed = count(log, /^\[  PASSED  \] (\d+) tests?\./m);
  const failed = count(log, /^\[  FAILED  \] (\d+) tests?, listed below:/m);
  const skipped = [];
  const listing = log.split(/^\[  SKIPPED \] \d+ tests?, listed below:$/m)[1] ?? "";
  for (const line of listing.split("\n").slice(1)) {
    const match = line.match(/^\[  SKIPPED \] (\S+)\s*$/);
    if (!match) break;
    skipped.push(match[1]);
  }
  return { passed, failed, skipped };
}

/**
 * node --test in its TAP form. A skipped suite counts once, as itself: the runner neither runs
 * nor counts the tests inside it. Cancelled tests are failures. Names carry their file and suites.
 */
export function nodeTestTally(log) {
  if (!/^# pass \d+$/m.test(log)) return broken("node --test printed no summary");
  const lines = log.split("\n");
  const parents = [];
  const skipped = [];
  lines.forEach((line, index) => {
    const subtest = line.match(/^( *)# Subtest: (.*)$/);
    if (subtest) {
      const depth = subtest[1].length / 4;
      parents.length = depth;
      parents[depth] = subtest[2].includes("/") ? basename(subtest[2]) : subtest[2];
      return;
    }
    const result = line.match(/^( *)ok \d+ - (.*?) # (SKIP|TODO)\b(.*)$/);
    if (!result) return;
    const depth = result[1].length / 4;
    let suite = false;
    if (/^\s*---$/.test(lines[index + 1] ?? ""))
      for (let next = index + 2; next < lines.length && !/^\s*\.\.\.$/.test(lines[next]); next++)
        suite ||= /^\s*type: 'suite'$/.test(lines[next]);
    const reason = result[4].trim();
    const path = [...parents.slice(0, depth), result[2]].join(" › ");
    skipped.push(`${path}${suite ? " (whole suite)" : ""}${result[3] === "TODO" ? " (todo)" : reason ? ` (${reason})` : ""}`);
  });
  return {
    passed: count(log, /^# pass (\d+)$/m),
    failed: count(log, /^# fail (\d+)$/m) + count(log, /^# cancelled (\d+)$/m),
    skipped,
  };
}

/** scripts/lint.sh: the static checks count as one item, passed only on its closing "lint: ok". */
export function lintTally(log) {
  const verdict = stripColour(log).match(/^lint: (.*)$/m)?.[1];
  if (verdict === undefined) return broken("lint printed no verdict");
  if (verdict === "ok") return { passed: 1, failed: 0, skipped: [] };
  return { passed: 0, failed: 1, skipped: [], problem: `lint: ${verdict}` };
}

const parsers = {
  lint: (dir) => lintTally(read(dir, "lint.log")),
  "ui-unit": (dir) => vitestTally(read(dir, "ui-unit.log"), optional(dir, "ui-unit.json")),
  "host-unit": (dir) => ctestTally(read(dir, "host-unit.log")),
  "no-keychain": (dir) => gtestTally(read(dir, "no-keychain.log")),
  "scripts-unit": (dir) => nodeTestTally(read(dir, "scripts-unit.log")),
  "desktop-e2e": (dir) => nodeTestTally(read(dir, "desktop-e2e.log")),
};

const read = (dir, name) => readFileSync(join(dir, name), "utf8");
const optional = (dir, name) => (existsSync(join(dir, name)) ? read(dir, name) : undefined);

/** Every layer whose log is in `dir`, in a fixed order, and the sum. */
export function tallyFolder(dir) {
  const layers = [];
  for (const [name, parse] of Object.entries(parsers))
    if (existsSync(join(dir, `${name}.log`))) layers.push({ name, ...parse(dir) });
  const sum = (key) => layers.reduce((total, layer) => total + (key === "skipped" ? layer.skipped.length : layer[key]), 0);
  return { layers, passed: sum("passed"), failed: sum("failed"), skipped: sum("skipped") };
}

export function report({ layers, passed, failed, skipped }) {
  const out = [];
  for (const layer of layers) if (layer.problem) out.push(`${layer.name}: ${layer.problem}`);
  if (skipped > 0) {
    out.push(`skipped (${skipped}):`);
    for (const layer of layers) for (const name of layer.skipped) out.push(`  ${layer.name}: ${name}`);
  }
  out.push(`total: ${passed} passed, ${failed} failed, ${skipped} skipped`);
  return out.join("\n");
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? "").href) {
  const result = tallyFolder(process.argv[2]);
  console.log(report(result));
  process.exit(result.failed > 0 ? 1 : 0);
}
