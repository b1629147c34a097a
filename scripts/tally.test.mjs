// The closing tally over logs in the shapes the runners write them.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, it } from "node:test";
import { ctestTally, gtestTally, lintTally, nodeTestTally, report, tallyFolder, vitestTally } from "./tally.mjs";

const nodeLog = `TAP version 13
# Subtest: /work/main/e2e/desktop/chat.test.mjs
    # Subtest: AI Chat
        # Subtest: answers
        ok 1 - answers
          ---
          duration_ms: 10.5
          ...
        # Subtest: looks right in Vietnamese
        ok 2 - looks right in Vietnamese # SKIP
          ---
          duration_ms: 0.1
          ...
        # Subtest: later
        ok 3 - later # TODO
          ---
          duration_ms: 0.1
          ...
        1..3
    ok 1 - AI Chat
      ---
      duration_ms: 12
      type: 'suite'
      ...
    # Subtest: daily reward card
    ok 2 - daily reward card # SKIP port 8787 is taken
      ---
      duration_ms: 0.05
      type: 'suite'
      ...
    1..2
ok 1 - /work/main/e2e/desktop/chat.test.mjs
  ---
  duration_ms: 900
  ...
# Subtest: /work/main/e2e/desktop/cloud.test.mjs
    # Subtest: cloud
        not ok 1 - signs in
        not ok 2 - claims
    not ok 1 - cloud
      ---
      failureType: 'hookFailed'
      ...
not ok 2 - /work/main/e2e/desktop/cloud.test.mjs
1..2
# tests 5
# suites 3
# pass 1
# fail 0
# cancelled 2
# skipped 1
# todo 1
# duration_ms 1000
`;

const ctestLog = `197/199 Test #197: SecretKeychainSilent.EveryCall ...   Passed    0.74 sec

99% tests passed, 1 tests failed out of 199

Total Test time (real) =  40.11 sec

The following tests did not run:
\t189 - SecretKeychain.GetOfAnAccountNeverSetIsEmpty (Skipped)
\t190 - KvStore.ReadOnlyFile (Disabled)

The following tests FAILED:
\t 12 - JsonText.Escapes (Failed)
Errors while running CTest
`;

const gtestLog = `[ RUN      ] SecretKeychain.GetOfAnAccountNeverSetIsEmpty
[  SKIPPED ] SecretKeychain.GetOfAnAccountNeverSetIsEmpty (0 ms)
[ RUN      ] SecretKeychainNoService.Fails
[  FAILED  ] SecretKeychainNoService.Fails (3 ms)
[ RUN      ] SecretKeychainNoService.Answers
[       OK ] SecretKeychainNoService.Answers (1 ms)
[==========] 3 tests from 2 test suites ran. (5 ms total)
[  PASSED  ] 1 test.
[  SKIPPED ] 1 test, listed below:
[  SKIPPED ] SecretKeychain.GetOfAnAccountNeverSetIsEmpty
[  FAILED  ] 1 test, listed below:
[  FAILED  ] SecretKeychainNoService.Fails

 1 FAILED TEST
`;

const vitestLog = `\x1b[32m✓\x1b[39m cloud/config.test.ts (5 tests) 31ms
 \x1b[2m Test Files \x1b[22m \x1b[1m\x1b[32m40 passed\x1b[39m\x1b[22m (40)
\x1b[2m      Tests \x1b[22m \x1b[1m\x1b[32m300 passed\x1b[39m\x1b[22m | 1 skipped | 1 todo (302)
`;
const vitestJson = JSON.stringify({
  testResults: [
    {
      name: "/work/main/ui/cloud/demo.test.ts",
      assertionResults: [
        { status: "passed", fullName: "group runs" },
        { status: "skipped", fullName: "group skipped one" },
        { status: "todo", fullName: "group todo one" },
      ],
    },
  ],
});

describe("node --test", () => {
  it("counts cancelled tests as failed and names each skipped test and suite with its file", () => {
    const tally = nodeTestTally(nodeLog);
    assert.equal(tally.passed, 1);
    assert.equal(tally.failed, 2);
    assert.deepEqual(tally.skipped, [
      "chat.test.mjs › AI Chat › looks right in Vietnamese",
      "chat.test.mjs › AI Chat › later (todo)",
      "chat.test.mjs › daily reward card (whole suite) (port 8787 is taken)",
    ]);
  });

  it("a run that printed no summary is a failure", () => {
    assert.deepEqual(nodeTestTally("TAP version 13\n# Subtest: a\n"), {
      passed: 0,
      failed: 1,
      skipped: [],
      problem: "node --test printed no summary",
    });
  });
});

describe("lint", () => {
  const cases = [
    ["passes only on its closing verdict", "--- eslint: ok (6 s)\nlint: ok\n", { passed: 1, failed: 0, skipped: [] }],
    [
      "a failed step is one failure that names the step",
      "--- eslint: FAILED (6 s)\n--- clang-tidy: ok (150 s)\nlint: FAILED (eslint)\n",
      { passed: 0, failed: 1, skipped: [], problem: "lint: FAILED (eslint)" },
    ],
    [
      "a run cut short is a failure",
      "--- eslint: ok (6 s)\n--- clang-tidy\nTerminated\n",
      { passed: 0, failed: 1, skipped: [], problem: "lint printed no verdict" },
    ],
  ];
  for (const [name, log, expected] of cases) it(name, () => assert.deepEqual(lintTally(log), expected));
});

describe("ctest", () => {
  it("takes skipped and disabled tests out of its passed figure and names them", () => {
    assert.deepEqual(ctestTally(ctestLog), {
      passed: 196,
      failed: 1,
      skipped: ["SecretKeychain.GetOfAnAccountNeverSetIsEmpty (skipped)", "KvStore.ReadOnlyFile (disabled)"],
    });
  });

  it("a run without its summary line is a failure", () => {
    assert.equal(ctestTally("Test project /work/main/build\nSegmentation fault\n").failed, 1);
  });
});

describe("GoogleTest", () => {
  it("counts each test once, from the closing lists", () => {
    assert.deepEqual(gtestTally(gtestLog), {
      passed: 1,
      failed: 1,
      skipped: ["SecretKeychain.GetOfAnAccountNeverSetIsEmpty"],
    });
  });

  it("a binary that did not finish is a failure", () => {
    assert.equal(gtestTally("[ RUN      ] A.B\nAborted\n").failed, 1);
  });
});

describe("vitest", () => {
  it("counts skipped and todo tests and names them from the JSON report", () => {
    assert.deepEqual(vitestTally(vitestLog, vitestJson), {
      passed: 300,
      failed: 0,
      skipped: ["demo.test.ts: group skipped one", "demo.test.ts: group todo one"],
    });
  });

  it("without the JSON report the count stays right", () => {
    assert.deepEqual(vitestTally(vitestLog, undefined).skipped, ["(unnamed)", "(unnamed)"]);
  });

  it("a file that failed to load is a failure even with no failed test", () => {
    const log = " Test Files  1 failed | 39 passed (40)\n      Tests  290 passed (290)\n";
    assert.deepEqual(vitestTally(log, undefined), { passed: 290, failed: 1, skipped: [] });
  });
});

describe("the folder of logs", () => {
  it("adds up every layer, prints the skipped names and fails the run on a failure", () => {
    const dir = mkdtempSync(join(tmpdir(), "korvane-tally-"));
    try {
      writeFileSync(join(dir, "ui-unit.log"), vitestLog);
      writeFileSync(join(dir, "ui-unit.json"), vitestJson);
      writeFileSync(join(dir, "host-unit.log"), ctestLog);
      writeFileSync(join(dir, "no-keychain.log"), gtestLog);
      writeFileSync(join(dir, "desktop-e2e.log"), nodeLog);
      const tally = tallyFolder(dir);
      assert.deepEqual(
        [tally.passed, tally.failed, tally.skipped],
        [300 + 196 + 1 + 1, 0 + 1 + 1 + 2, 2 + 2 + 1 + 3],
      );
      const text = report(tally);
      assert.match(text, /^skipped \(8\):$/m);
      assert.match(text, /^ {2}desktop-e2e: chat\.test\.mjs › daily reward card \(whole suite\) \(port 8787 is taken\)$/m);
      assert.match(text, /^ {2}host-unit: KvStore\.ReadOnlyFile \(disabled\)$/m);
      assert.match(text, /^total: 498 passed, 4 failed, 8 skipped$/m);
      const cli = spawnSync(process.execPath, [join(import.meta.dirname, "tally.mjs"), dir], { encoding: "utf8" });
      assert.equal(cli.status, 1);
      assert.equal(cli.stdout.trim(), text);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });

  it("a clean run with nothing skipped says so and succeeds", () => {
    const dir = mkdtempSync(join(tmpdir(), "korvane-tally-"));
    try {
      writeFileSync(join(dir, "desktop-e2e.log"), "# tests 3\n# pass 3\n# fail 0\n# cancelled 0\n# skipped 0\n");
      const cli = spawnSync(process.execPath, [join(import.meta.dirname, "tally.mjs"), dir], { encoding: "utf8" });
      assert.equal(cli.stdout, "total: 3 passed, 0 failed, 0 skipped\n");
      assert.equal(cli.status, 0);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
