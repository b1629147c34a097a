import { describe, expect, it } from "vitest";
import type { DuplicateGroup, ScanHooks, ScanOutcome } from "./scan";
import { COMPARE_BATCH, PROGRESS_STEP, SCAN_DEPTH_LIMIT, groupDuplicates, scanForDuplicates, totalWastedBytes, withoutCopy } from "./scan";
import type { TreeSpec } from "./testTree";
import { TestTree, manyFiles, nestedCopy } from "./testTree";

interface Run {
  outcome: ScanOutcome;
  progress: number[];
  compared: string[];
  yields: number;
  tree: TestTree;
}

interface ScanOptions {
  /** Sets the cancel flag when this file count is published. */
  cancelAt?: number;
  /** Sets the cancel flag when this many candidates have been compared. */
  cancelAtCompared?: number;
  /** Replaces the tree's content check. */
  hashFiles?: ScanHooks["hashFiles"];
}

/** Scans `spec` from "/w". */
async function scan(spec: TreeSpec, options: ScanOptions = {}): Promise<Run> {
  const tree = new TestTree(spec);
  const progress: number[] = [];
  const compared: string[] = [];
  let cancelled = false;
  let yields = 0;
  const outcome = await scanForDuplicates("/w", {
    listDir: tree.listDir,
    hashFiles: options.hashFiles ?? tree.hashFiles,
    isCancelled: () => cancelled,
    onProgress: (count) => {
      progress.push(count);
      if (count === options.cancelAt) cancelled = true;
    },
    onCompareProgress: (checked, candidates) => {
      compared.push(`${checked}/${candidates}`);
      if (checked === options.cancelAtCompared) cancelled = true;
    },
    yieldToUi: async () => {
      yields += 1;
    },
  });
  return { outcome, progress, compared, yields, tree };
}

/** The groups as "name: path, path". */
function groupsOf(outcome: ScanOutcome): string[] {
  if (outcome.cancelled) throw new Error("the scan was cancelled");
  return outcome.groups.map((group) => `${group.name}: ${group.items.map((item) => item.path).join(", ")}`);
}

describe("scanForDuplicates", () => {
  it.each<[string, TreeSpec, string[]]>([
    [
      "equal size and name in any case, in different folders",
      { "/w": ["Report.PDF:500", "a/"], "/w/a": ["report.pdf:500"] },
      ["Report.PDF: /w/Report.PDF, /w/a/report.pdf"],
    ],
    ["equal names with different sizes", { "/w": ["report.pdf:500", "a/"], "/w/a": ["report.pdf:501"] }, []],
    ["equal sizes with different names", { "/w": ["a.txt:500", "b.txt:500"] }, []],
    ["empty files", { "/w": ["empty.log:0", "a/"], "/w/a": ["empty.log:0", "EMPTY.LOG:0"] }, []],
    [
      "three copies, the subfolder's copy met before the later entries",
      { "/w": ["x.jpg:9", "sub/", "X.JPG:9"], "/w/sub": ["x.jpg:9"] },
      ["x.jpg: /w/x.jpg, /w/sub/x.jpg, /w/X.JPG"],
    ],
    ["a folder that cannot be listed", { "/w": ["a.txt:5", "gone/"] }, []],
  ])("groups %s", async (_, spec, expected) => {
    expect(groupsOf((await scan(spec)).outcome)).toEqual(expected);
  });

  it.each([
    [SCAN_DEPTH_LIMIT, ["deep.txt: /w/deep.txt, /w/d1/d2/d3/d4/d5/deep.txt"]],
    [SCAN_DEPTH_LIMIT + 1, []],
  ])("with the copy %i folders down finds %j", async (depth, expected) => {
    const { outcome, tree } = await scan(nestedCopy("/w", depth, "deep.txt:100"));
    expect(groupsOf(outcome)).toEqual(expected);
    expect(tree.listed).toHaveLength(SCAN_DEPTH_LIMIT + 1);
  });

  it("publishes the count every 40 files, yielding each time, and once more at the end", async () => {
    const { outcome, progress, yields, tree } = await scan(manyFiles("/w", 130));
    expect(outcome).toMatchObject({ cancelled: false, filesSeen: 130 });
    expect(progress).toEqual([40, 80, 120, 130]);
    expect(yields).toBe(3);
    // No candidates: nothing is read.
    expect(tree.hashed).toEqual([]);
    expect(PROGRESS_STEP).toBe(40);
  });

  it("stops at its next step when cancelled after 80 files, grouping nothing", async () => {
    const spec = manyFiles("/w", 200);
    spec["/w/f0"] = [...spec["/w/f0"], "dup.txt:7"];
    spec["/w/f19"] = [...spec["/w/f19"], "dup.txt:7"];
    const { outcome, progress, tree } = await scan(spec, { cancelAt: 80 });
    expect(outcome).toEqual({ cancelled: true, filesSeen: 80 });
    expect(progress).toEqual([40, 80]);
    expect(tree.listed.at(-1)).toBe("/w/f7");
  });
});

describe("content check", () => {
  it.each<[string, TreeSpec, string[]]>([
    ["two same-name same-size files of different content", { "/w": ["IMG_7001.jpg:47000:beach", "b/"], "/w/b": ["IMG_7001.jpg:47000:menu"] }, []],
    [
      "three where two are equal",
      { "/w": ["IMG_7001.jpg:47000:beach", "b/", "c/"], "/w/b": ["IMG_7001.jpg:47000:menu"], "/w/c": ["img_7001.JPG:47000:beach"] },
      ["IMG_7001.jpg: /w/IMG_7001.jpg, /w/c/img_7001.JPG"],
    ],
    [
      "four as two pairs of different contents, named after their own first copy",
      { "/w": ["a.jpg:10:x", "A.JPG:10:y", "b/"], "/w/b": ["a.Jpg:10:x", "a.jpG:10:y"] },
      ["a.jpg: /w/a.jpg, /w/b/a.Jpg", "A.JPG: /w/A.JPG, /w/b/a.jpG"],
    ],
    ["a copy that cannot be read", { "/w": ["a.jpg:10", "b/"], "/w/b": ["a.jpg:10:!"] }, []],
    ["three copies, one unreadable", { "/w": ["a.jpg:10", "b/", "c/"], "/w/b": ["a.jpg:10:!"], "/w/c": ["a.jpg:10"] }, ["a.jpg: /w/a.jpg, /w/c/a.jpg"]],
  ])("of %s", async (_, spec, expected) => {
    expect(groupsOf((await scan(spec)).outcome)).toEqual(expected);
  });

  it("keeps wasted-space order after a split, ties in the order first met, and gives split groups their own keys", async () => {
    const { outcome } = await scan({
      "/w": ["a.bin:300:1", "b.bin:300", "A.BIN:300:2", "d/", "z.bin:400"],
      "/w/d": ["a.BIN:300:2", "b.bin:300", "A.bin:300:1", "c.bin:100", "z.bin:400"],
    });
    if (outcome.cancelled) throw new Error("cancelled");
    expect(outcome.groups.map((group) => [group.key, group.name, ...group.items.map((item) => item.path)])).toEqual([
      ["400\u0000z.bin", "z.bin", "/w/d/z.bin", "/w/z.bin"],
      ["300\u0000a.bin", "a.bin", "/w/a.bin", "/w/d/A.bin"],
      ["300\u0000b.bin", "b.bin", "/w/b.bin", "/w/d/b.bin"],
      ["300\u0000a.bin\u00001", "A.BIN", "/w/A.BIN", "/w/d/a.BIN"],
    ]);
  });

  it("asks only for candidates, whole groups per call, and publishes each call's progress", async () => {
    const spec = manyFiles("/w", 50);
    // 60 candidate pairs beside 50 distinct files.
    for (let i = 0; i < 60; i++) spec["/w"] = [...spec["/w"], `pair-${i}.txt:5`, ...(i === 0 ? ["p/"] : [])];
    spec["/w/p"] = Array.from({ length: 60 }, (_, i) => `pair-${i}.txt:5`);
    const { outcome, tree, compared } = await scan(spec);
    if (outcome.cancelled) throw new Error("cancelled");
    expect(outcome.groups).toHaveLength(60);
    const asked = tree.hashed.flat();
    expect(asked).toHaveLength(120);
    expect(asked.every((path) => path.includes("/pair-"))).toBe(true);
    expect(tree.hashed.map((call) => call.length)).toEqual([COMPARE_BATCH, 120 - COMPARE_BATCH]);
    for (const call of tree.hashed) {
      const names = new Set(call.map((path) => path.slice(path.lastIndexOf("/") + 1)));
      expect(names.size * 2).toBe(call.length);
    }
    expect(compared).toEqual(["0/120", `${COMPARE_BATCH}/120`, "120/120"]);
  });

  it("stops between calls once cancelled, grouping nothing", async () => {
    const spec: TreeSpec = { "/w": [...Array.from({ length: 80 }, (_, i) => `f${i}.txt:9`), "c/"], "/w/c": Array.from({ length: 80 }, (_, i) => `f${i}.txt:9`) };
    const { outcome, tree } = await scan(spec, { cancelAtCompared: COMPARE_BATCH });
    expect(outcome).toEqual({ cancelled: true, filesSeen: 160 });
    expect(tree.hashed).toHaveLength(1);
  });

  it("offers nothing from a call that failed as a whole", async () => {
    const { outcome } = await scan(
      { "/w": ["a.jpg:10", "b/"], "/w/b": ["a.jpg:10"] },
      {
        hashFiles: async () => {
          throw new Error("Comparing files only works in the desktop app.");
        },
      },
    );
    expect(groupsOf(outcome)).toEqual([]);
  });
});

describe("groupDuplicates", () => {
  it("orders groups by wasted space, equal waste in the order first met", async () => {
    const tree: TreeSpec = {
      "/w": ["small.txt:10", "tie-a.bin:300", "big.iso:5000", "tie-b.bin:150", "a/"],
      "/w/a": ["small.txt:10", "tie-a.bin:300", "big.iso:5000", "tie-b.bin:150", "tie-b.bin:150", "small.txt:10"],
    };
    const { outcome } = await scan(tree);
    if (outcome.cancelled) throw new Error("cancelled");
    expect(outcome.groups.map((group) => [group.name, group.size * (group.items.length - 1)])).toEqual([
      ["big.iso", 5000],
      ["tie-a.bin", 300],
      ["tie-b.bin", 300],
      ["small.txt", 20],
    ]);
    expect(totalWastedBytes(outcome.groups)).toBe(5620);
  });

  it("keys a group by size, NUL and the lower-cased name", () => {
    const [group] = groupDuplicates([
      { name: "Ảnh.PNG", path: "/a/Ảnh.PNG", is_dir: false, size: 3, modified: 0, ext: "png" },
      { name: "ảnh.png", path: "/b/ảnh.png", is_dir: false, size: 3, modified: 0, ext: "png" },
    ]);
    expect(group.key).toBe("3\u0000ảnh.png");
  });
});

describe("withoutCopy", () => {
  /** `count` copies of `name`, the first one written in capitals. */
  const group = (name: string, size: number, count: number): DuplicateGroup => ({
    key: `${size}\u0000${name}`,
    name: name.toUpperCase(),
    size,
    items: Array.from({ length: count }, (_, i) => {
      const copyName = i === 0 ? name.toUpperCase() : name;
      return { name: copyName, path: `/w/${i}/${copyName}`, is_dir: false, size, modified: 0, ext: "" };
    }),
  });

  it("drops a group left with one copy", () => {
    const groups = [group("a", 100, 2), group("b", 10, 2)];
    expect(withoutCopy(groups, "/w/1/a").map((g) => g.name)).toEqual(["B"]);
  });

  it("keeps a group of three as two and lowers the waste by one copy", () => {
    const groups = [group("a", 100, 3)];
    const after = withoutCopy(groups, "/w/0/A");
    expect(after[0].items.map((item) => item.path)).toEqual(["/w/1/a", "/w/2/a"]);
    expect(after[0].name).toBe("a");
    expect(totalWastedBytes(groups) - totalWastedBytes(after)).toBe(100);
  });
});
