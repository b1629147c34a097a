import { describe, expect, it } from "vitest";
import type { DuplicateGroup, ScanOutcome } from "./scan";
import { PROGRESS_STEP, SCAN_DEPTH_LIMIT, groupDuplicates, scanForDuplicates, totalWastedBytes, withoutCopy } from "./scan";
import type { TreeSpec } from "./testTree";
import { TestTree, manyFiles, nestedCopy } from "./testTree";

interface Run {
  outcome: ScanOutcome;
  progress: number[];
  yields: number;
  tree: TestTree;
}

/** Scans `spec` from "/w"; `cancelAt` sets the cancel flag when that count is published. */
async function scan(spec: TreeSpec, cancelAt?: number): Promise<Run> {
  const tree = new TestTree(spec);
  const progress: number[] = [];
  let cancelled = false;
  let yields = 0;
  const outcome = await scanForDuplicates("/w", {
    listDir: tree.listDir,
    isCancelled: () => cancelled,
    onProgress: (count) => {
      progress.push(count);
      if (count === cancelAt) cancelled = true;
    },
    yieldToUi: async () => {
      yields += 1;
    },
  });
  return { outcome, progress, yields, tree };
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
    const { outcome, progress, yields } = await scan(manyFiles("/w", 130));
    expect(outcome).toMatchObject({ cancelled: false, filesSeen: 130 });
    expect(progress).toEqual([40, 80, 120, 130]);
    expect(yields).toBe(3);
    expect(PROGRESS_STEP).toBe(40);
  });

  it("stops at its next step when cancelled after 80 files, grouping nothing", async () => {
    const spec = manyFiles("/w", 200);
    spec["/w/f0"] = [...spec["/w/f0"], "dup.txt:7"];
    spec["/w/f19"] = [...spec["/w/f19"], "dup.txt:7"];
    const { outcome, progress, tree } = await scan(spec, 80);
    expect(outcome).toEqual({ cancelled: true, filesSeen: 80 });
    expect(progress).toEqual([40, 80]);
    expect(tree.listed.at(-1)).toBe("/w/f7");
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
