import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setHostBridgeForTests } from "../../../platform/host";
import { renderInShell, useCleanShellTests } from "../../../shell/testSupport";
import { FakeBridge } from "../../../test/fakeBridge";
import { DuplicateFinder } from "./DuplicateFinder";
import type { TreeSpec } from "./testTree";
import { TestTree, manyFiles } from "./testTree";

useCleanShellTests();

let bridge: FakeBridge;
let tree: TestTree;
let onClose: ReturnType<typeof vi.fn<() => void>>;
let onTrashed: ReturnType<typeof vi.fn<(paths: string[]) => void>>;
let onPutBack: ReturnType<typeof vi.fn<() => void>>;

function host(spec: TreeSpec): void {
  tree = new TestTree(spec);
  bridge.handle("list_dir", ({ path }) => tree.listDir(String(path)));
  bridge.handle("hash_files", ({ paths }) => tree.hashFiles(paths as string[]));
}

beforeEach(() => {
  bridge = new FakeBridge({
    trash_paths: null,
    "plugin:opener|open_path": null,
    "plugin:opener|reveal_item_in_dir": null,
  });
  setHostBridgeForTests(bridge);
  onClose = vi.fn<() => void>();
  onTrashed = vi.fn<(paths: string[]) => void>();
  onPutBack = vi.fn<() => void>();
});

// jsdom lays nothing out; the group list needs a viewport to place cards in.
const viewport = Object.getOwnPropertyDescriptor(HTMLElement.prototype, "clientHeight");
beforeEach(() => {
  Object.defineProperty(HTMLElement.prototype, "clientHeight", { configurable: true, get: () => 600 });
});

afterEach(() => {
  setHostBridgeForTests(undefined);
  if (viewport) Object.defineProperty(HTMLElement.prototype, "clientHeight", viewport);
});

function open(root = "/w") {
  return renderInShell(<DuplicateFinder root={root} onClose={onClose} onTrashed={onTrashed} onPutBack={onPutBack} />);
}

const finder = () => screen.getByRole("dialog", { name: "Find duplicates" });
const summary = () => screen.getByTestId("dup-summary").textContent;
const copyRow = (path: string) => {
  const row = document.querySelector<HTMLElement>(`[data-path="${path}"]`);
  if (row === null) throw new Error(`no row for ${path}`);
  return row;
};
const groupCard = (name: string) => {
  const card = Array.from(document.querySelectorAll(".dup-group")).find((group) => group.querySelector(".dup-group__name")?.textContent === name);
  if (card === undefined) throw new Error(`no group ${name}`);
  return card;
};
const groupNames = () => Array.from(document.querySelectorAll(".dup-group__name"), (element) => element.textContent);

/** Three copies of a 2 KB report and two of a 1 MB video. */
const copies: TreeSpec = {
  "/w": ["Report.pdf:2048", "clip.mp4:1048576", "a/", "b/"],
  "/w/a": ["report.PDF:2048", "clip.mp4:1048576", "notes.txt:0"],
  "/w/b": ["REPORT.pdf:2048", "notes.txt:0"],
};

describe("duplicate finder", () => {
  it("scans the folder when it opens and lists the groups by wasted space", async () => {
    host(copies);
    open();
    expect(within(finder()).getByText("w").tagName).toBe("B");
    expect(finder().textContent).toContain("· matched by size, name and contents, up to 5 levels deep");
    expect(document.activeElement).toBe(within(finder()).getByRole("button", { name: "Close" }));
    await screen.findByTestId("dup-summary");
    expect(summary()).toBe("2 duplicate groups · 1.0 MB wasted space");
    expect(groupNames()).toEqual(["clip.mp4", "Report.pdf"]);
    expect(groupCard("Report.pdf").querySelector(".dup-group__meta")?.textContent).toBe("2.0 KB · 3 copies");
    expect(groupCard("clip.mp4").querySelector(".dup-group__meta")?.textContent).toBe("1.0 MB · 2 copies");
    expect(within(copyRow("/w/b/REPORT.pdf")).getByText("/w/b/REPORT.pdf").title).toBe("/w/b/REPORT.pdf");
  });

  it("puts only the groups in sight into the page when there are thousands", async () => {
    // 3,000 files, each copied once into "/w/copy".
    const originals = Array.from({ length: 3000 }, (_, i) => `photo-${i}.jpg:${5000 + i}`);
    host({ "/w": ["copy/", ...originals], "/w/copy": originals });
    open();
    await screen.findByTestId("dup-summary", {}, { timeout: 5000 });
    expect(summary()).toBe("3,000 duplicate groups · 19 MB wasted space");
    const shown = groupNames();
    expect(shown.length).toBeGreaterThan(5);
    expect(shown.length).toBeLessThan(30);
    expect(shown[0]).toBe("photo-2999.jpg");
  });

  it("says so when nothing is duplicated", async () => {
    host({ "/w": ["a.txt:5", "empty:0", "x/"], "/w/x": ["empty:0"] });
    open();
    expect(await screen.findByText("No duplicates found")).toBeTruthy();
    expect(screen.getByText("Nothing in this folder shares the same size, name and contents.")).toBeTruthy();
  });

  it("does not call two different photos of equal name and size copies", async () => {
    host({ "/w": ["IMG_7001.jpg:47000:beach", "b/"], "/w/b": ["IMG_7001.jpg:47000:menu"] });
    open();
    expect(await screen.findByText("No duplicates found")).toBeTruthy();
    expect(bridge.argsOf("hash_files")).toEqual([{ paths: ["/w/IMG_7001.jpg", "/w/b/IMG_7001.jpg"] }]);
    expect(document.querySelector('[data-path="/w/IMG_7001.jpg"]')).toBeNull();
  });

  it("of three same-name same-size files shows the two equal ones", async () => {
    host({ "/w": ["IMG_7001.jpg:47000:beach", "b/", "c/"], "/w/b": ["IMG_7001.jpg:47000:menu"], "/w/c": ["IMG_7001.jpg:47000:beach"] });
    open();
    await screen.findByTestId("dup-summary");
    expect(summary()).toBe("1 duplicate group · 46 KB wasted space");
    expect(groupCard("IMG_7001.jpg").querySelector(".dup-group__meta")?.textContent).toBe("46 KB · 2 copies");
    expect(copyRow("/w/IMG_7001.jpg")).toBeTruthy();
    expect(copyRow("/w/c/IMG_7001.jpg")).toBeTruthy();
    expect(document.querySelector('[data-path="/w/b/IMG_7001.jpg"]')).toBeNull();
  });

  it.each([
    ["outside the reach of the content check", ["/w/Report.pdf", "/w/a/report.PDF", "/w/b/REPORT.pdf"], "1 duplicate group · 1.0 MB wasted space", "3 files that share a name and size with others could not be read, so they are not listed as copies."],
    ["one of them unreadable", ["/w/b/REPORT.pdf"], "2 duplicate groups · 1.0 MB wasted space", "1 file that shares its name and size with another could not be read, so it is not listed as a copy."],
    ["every candidate unreadable", ["/w/Report.pdf", "/w/a/report.PDF", "/w/b/REPORT.pdf", "/w/clip.mp4", "/w/a/clip.mp4"], null, "5 files that share a name and size with others could not be read, so they are not listed as copies."],
  ])("says how many candidates it could not compare: %s", async (_, unreadable, totals, note) => {
    host(copies);
    bridge.handle("hash_files", async ({ paths }) =>
      (await tree.hashFiles(paths as string[])).map((answer) => (unreadable.includes(answer.path) ? { path: answer.path, error: "Couldn't read file: Permission denied" } : answer)),
    );
    open();
    expect((await screen.findByRole("note")).textContent).toBe(note);
    if (totals === null) expect(screen.getByText("No duplicates found")).toBeTruthy();
    else expect(summary()).toBe(totals);
  });

  it("adds no note when every candidate was compared", async () => {
    host(copies);
    open();
    await screen.findByTestId("dup-summary");
    expect(screen.queryByRole("note")).toBeNull();
  });

  /** Holds the host's content check until the answer is released. */
  function holdContentCheck(): () => void {
    let release = () => {};
    const gate = new Promise<void>((resolve) => (release = resolve));
    bridge.handle("hash_files", async ({ paths }) => {
      await gate;
      return tree.hashFiles(paths as string[]);
    });
    return () => release();
  }

  it("shows the content check's progress and can be cancelled during it", async () => {
    host(copies);
    const release = holdContentCheck();
    open();
    await waitFor(() => expect(screen.getByTestId("dup-compared").textContent).toBe("0 / 5"));
    expect(finder().textContent).toContain("Comparing contents…");
    fireEvent.click(within(finder()).getByRole("button", { name: "Cancel" }));
    await act(async () => release());
    expect(await screen.findByText("Scan cancelled")).toBeTruthy();
    expect(screen.queryByTestId("dup-summary")).toBeNull();
  });

  it("shows Cancel at once while the host is still reading a large content check", async () => {
    host(copies);
    const release = holdContentCheck();
    open();
    await waitFor(() => expect(screen.getByTestId("dup-compared").textContent).toBe("0 / 5"));
    fireEvent.click(within(finder()).getByRole("button", { name: "Cancel" }));

    expect(await screen.findByText("Scan cancelled")).toBeTruthy();
    expect(screen.getByText("The duplicate scan was stopped after 7 files. Run it again to finish.")).toBeTruthy();
    await act(async () => release());
    expect(screen.getByText("Scan cancelled")).toBeTruthy();
    expect(screen.queryByTestId("dup-summary")).toBeNull();
  });

  it("shows the cancelled state with the count when cancelled after 80 files", async () => {
    const spec = manyFiles("/w", 200);
    host(spec);
    let release = () => {};
    const gate = new Promise<void>((resolve) => (release = resolve));
    // The ninth folder answers only when released, so the count stands at 80 meanwhile.
    bridge.handle("list_dir", async ({ path }) => {
      if (path === "/w/f8") await gate;
      return tree.listDir(String(path));
    });
    open();
    await waitFor(() => expect(screen.getByTestId("dup-count").textContent).toBe("80"));
    fireEvent.click(within(finder()).getByRole("button", { name: "Cancel" }));
    await act(async () => release());
    expect(await screen.findByText("Scan cancelled")).toBeTruthy();
    expect(screen.getByText("The duplicate scan was stopped after 80 files. Run it again to finish.")).toBeTruthy();
    expect(tree.listed).not.toContain("/w/f9");
  });

  it("rescans from the start", async () => {
    host(copies);
    open();
    await screen.findByTestId("dup-summary");
    tree = new TestTree({ "/w": ["only.txt:1"] });
    fireEvent.click(screen.getByRole("button", { name: "Rescan" }));
    expect(await screen.findByText("No duplicates found")).toBeTruthy();
    expect(tree.listed).toEqual(["/w"]);
  });

  it.each([
    ["one of two copies: the group goes", "/w/a/clip.mp4", "1 duplicate group · 4.0 KB wasted space", ["Report.pdf"]],
    ["one of three copies: a group of two stays", "/w/b/REPORT.pdf", "2 duplicate groups · 1.0 MB wasted space", ["clip.mp4", "Report.pdf"]],
  ])("moves %s to the Trash after confirming", async (_, path, totals, groups) => {
    host(copies);
    open();
    await screen.findByTestId("dup-summary");
    fireEvent.click(within(copyRow(path)).getByRole("button", { name: "Trash" }));
    const confirm = screen.getByRole("dialog", { name: "Move to Trash?" });
    const name = path.split("/").pop() ?? "";
    expect(within(confirm).getByTestId("trash-sentence").textContent).toContain(`“${name}”`);
    fireEvent.click(within(confirm).getByRole("button", { name: "Move to Trash" }));

    expect(await screen.findByText(`Moved “${name}” to the Trash.`)).toBeTruthy();
    expect(bridge.argsOf("trash_paths")).toEqual([{ paths: [path] }]);
    expect(onTrashed).toHaveBeenCalledWith([path]);
    expect(summary()).toBe(totals);
    expect(groupNames()).toEqual(groups);
    expect(document.querySelector(`[data-path="${path}"]`)).toBeNull();
  });

  async function trashCopy(path: string) {
    fireEvent.click(within(copyRow(path)).getByRole("button", { name: "Trash" }));
    fireEvent.click(within(screen.getByRole("dialog", { name: "Move to Trash?" })).getByRole("button", { name: "Move to Trash" }));
    await screen.findByText(`Moved “${path.split("/").pop() ?? ""}” to the Trash.`);
  }

  it.each([
    ["one of two copies", "/w/a/clip.mp4"],
    ["one of three copies", "/w/b/REPORT.pdf"],
  ])("puts %s back from the Trash with Undo, groups as before", async (_, path) => {
    host(copies);
    bridge.handle("trash_paths", ({ paths }) => ({
      trashed: (paths as string[]).map((trashed) => ({ path: trashed, trashInfo: `/trash/info/${trashed.split("/").pop() ?? ""}.trashinfo` })),
    }));
    bridge.handle("restore_from_trash", () => path);
    open();
    await screen.findByTestId("dup-summary");
    const before = { summary: summary(), groups: groupNames() };
    await trashCopy(path);
    const name = path.split("/").pop() ?? "";

    await act(async () => fireEvent.click(within(finder()).getByRole("button", { name: `Put back “${name}” from the Trash` })));

    expect(bridge.argsOf("restore_from_trash")).toEqual([{ trashInfo: `/trash/info/${name}.trashinfo` }]);
    expect(await screen.findByText(`Put back “${name}”.`)).toBeTruthy();
    expect(onPutBack).toHaveBeenCalledTimes(1);
    expect({ summary: summary(), groups: groupNames() }).toEqual(before);
    expect(copyRow(path)).toBeTruthy();
    expect(within(finder()).queryByRole("button", { name: "Undo" })).toBeNull();
  });

  it("offers Undo for the last copy only and tells why a put back failed", async () => {
    host(copies);
    bridge.handle("trash_paths", ({ paths }) => ({ trashed: (paths as string[]).map((trashed) => ({ path: trashed, trashInfo: `${trashed}.trashinfo` })) }));
    bridge.fail("restore_from_trash", "Couldn't put back clip.mp4: something with that name is there now.");
    open();
    await screen.findByTestId("dup-summary");
    await trashCopy("/w/b/REPORT.pdf");
    await trashCopy("/w/a/clip.mp4");
    expect(within(finder()).getAllByRole("button", { name: /^Put back/ }).map((button) => button.getAttribute("aria-label"))).toEqual([
      "Put back “clip.mp4” from the Trash",
    ]);

    await act(async () => fireEvent.click(within(finder()).getByRole("button", { name: "Put back “clip.mp4” from the Trash" })));

    expect((await screen.findByRole("alert")).textContent).toBe("Couldn't put back clip.mp4: something with that name is there now.");
    expect(bridge.argsOf("restore_from_trash")).toEqual([{ trashInfo: "/w/a/clip.mp4.trashinfo" }]);
    expect(onPutBack).not.toHaveBeenCalled();
    expect(document.querySelector('[data-path="/w/a/clip.mp4"]')).toBeNull();
  });

  it("shows the host's sentence when the Trash fails and keeps the copy", async () => {
    host(copies);
    bridge.fail("trash_paths", "Couldn't move to Trash: Permission denied");
    open();
    await screen.findByTestId("dup-summary");
    fireEvent.click(within(copyRow("/w/a/clip.mp4")).getByRole("button", { name: "Trash" }));
    fireEvent.click(screen.getByRole("button", { name: "Move to Trash" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Couldn't move to Trash: Permission denied");
    expect(screen.queryByRole("dialog", { name: "Move to Trash?" })).toBeNull();
    expect(copyRow("/w/a/clip.mp4")).toBeTruthy();
    expect(onTrashed).not.toHaveBeenCalled();
  });

  it("cancelling the confirmation, by button or Escape, trashes nothing and keeps the finder open", async () => {
    host(copies);
    open();
    await screen.findByTestId("dup-summary");
    fireEvent.click(within(copyRow("/w/a/clip.mp4")).getByRole("button", { name: "Trash" }));
    fireEvent.click(within(screen.getByRole("dialog", { name: "Move to Trash?" })).getByRole("button", { name: "Cancel" }));
    fireEvent.click(within(copyRow("/w/a/clip.mp4")).getByRole("button", { name: "Trash" }));
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog", { name: "Move to Trash?" })).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    expect(bridge.argsOf("trash_paths")).toEqual([]);
  });

  it("reveals and opens a copy through the system", async () => {
    host(copies);
    open();
    await screen.findByTestId("dup-summary");
    const row = within(copyRow("/w/a/clip.mp4"));
    expect(row.getByRole("button", { name: "Reveal" }).title).toBe("Show in folder");
    expect(row.getByRole("button", { name: "Open" }).title).toBe("Open in external app");
    expect(row.getByRole("button", { name: "Trash" }).title).toBe("Move to Trash");
    fireEvent.click(row.getByRole("button", { name: "Reveal" }));
    fireEvent.click(row.getByRole("button", { name: "Open" }));
    await waitFor(() => expect(bridge.names()).toContain("plugin:opener|open_path"));
    expect(bridge.argsOf("plugin:opener|reveal_item_in_dir")).toEqual([{ path: "/w/a/clip.mp4" }]);
    expect(bridge.argsOf("plugin:opener|open_path")).toEqual([{ path: "/w/a/clip.mp4" }]);
  });

  it.each([
    ["the Close button", () => fireEvent.click(screen.getByRole("button", { name: "Close" }))],
    ["the backdrop", () => fireEvent.mouseDown(document.querySelector(".kit-dialog__backdrop")!)],
    ["Escape", () => fireEvent.keyDown(window, { key: "Escape" })],
  ])("closes on %s", async (_, close) => {
    host(copies);
    open();
    close();
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("stops listing folders once closed", async () => {
    host(manyFiles("/w", 400));
    const view = open();
    await waitFor(() => expect(Number(screen.getByTestId("dup-count").textContent)).toBeGreaterThanOrEqual(40));
    view.unmount();
    const listedAtClose = tree.listed.length;
    await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
    expect(tree.listed.length).toBeLessThanOrEqual(listedAtClose + 1);
    expect(tree.listed.length).toBeLessThan(41);
  });
});
