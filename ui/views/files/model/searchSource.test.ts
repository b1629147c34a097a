import { describe, expect, it } from "vitest";
import type { DirEntry } from "../../../platform/files";
import { walkWorkspace, workspaceEntry, workspaceSearch } from "./searchSource";

function item(path: string, isDir = false): DirEntry {
  const name = path.split("/").pop() ?? path;
  return { name, path, is_dir: isDir, size: 1, modified: 1_700_000_000, ext: isDir ? "" : (name.split(".").pop() ?? "") };
}

/** A workspace of folders, each listed only when asked. */
const tree: Record<string, DirEntry[]> = {
  "/w": [item("/w/Hóa đơn", true), item("/w/notes.txt"), item("/w/.git", true), item("/w/.env")],
  "/w/Hóa đơn": [item("/w/Hóa đơn/2026", true), item("/w/Hóa đơn/Minh Long.pdf")],
  "/w/Hóa đơn/2026": [item("/w/Hóa đơn/2026/tháng 8.xlsx")],
  "/w/.git": [item("/w/.git/config")],
};
const list = (path: string) => Promise.resolve(tree[path] ?? []);

describe("reading the workspace for the search", () => {
  it("lists breadth first with each item's folder, skipping hidden names", async () => {
    const found = await walkWorkspace("/w", list);
    expect(found.map(({ entry, folder }) => `${folder}|${entry.name}`)).toEqual([
      "|Hóa đơn",
      "|notes.txt",
      "Hóa đơn|2026",
      "Hóa đơn|Minh Long.pdf",
      "Hóa đơn/2026|tháng 8.xlsx",
    ]);
  });

  it.each([
    ["entries", { entries: 3, depth: 8 }, 3],
    ["depth", { entries: 100, depth: 2 }, 4],
  ])("stops at its limit of %s", async (_case, limits, count) => {
    expect(await walkWorkspace("/w", list, limits)).toHaveLength(count);
  });

  it("makes an entry found by name first and by folder second, opening the file in Files", () => {
    const entry = workspaceEntry({ entry: item("/w/Hóa đơn/Minh Long.pdf"), folder: "Hóa đơn" });
    expect(entry).toEqual({
      id: "/w/Hóa đơn/Minh Long.pdf",
      title: "Minh Long.pdf",
      fields: [{ text: "Hóa đơn", rank: 1 }],
      time: 1_700_000_000_000,
      target: { view: "files", recordId: "/w/Hóa đơn/Minh Long.pdf" },
      detail: "Hóa đơn",
    });
  });

  it("reads nothing while no workspace is chosen", async () => {
    const asked: string[] = [];
    const source = workspaceSearch(
      () => Promise.resolve(""),
      (path) => (asked.push(path), list(path)),
    );
    expect(await source.load?.()).toEqual([]);
    expect(asked).toEqual([]);
  });
});
