import { act, fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { resetEncryptedStateCache } from "../../data/encryptedState";
import { setSetting } from "../../data/settings";
import { setHostBridgeForTests } from "../../platform/host";
import { withLockedHost } from "../../test/hostFixtures";
import { renderFiles, settle, TEST_ROOT, useFilesMachine } from "./test/renderFiles";

const filesMachine = useFilesMachine();
const ROOT = TEST_ROOT;

/** A workspace with a few files of every kind, already chosen as the root. */
async function openWorkspace() {
  filesMachine().disk
    .folder(`${ROOT}/Docs`)
    .folder(`${ROOT}/Photos`)
    .file(`${ROOT}/report.pdf`, "%PDF", 1_700_000_900)
    .file(`${ROOT}/budget.csv`, "a,b\n1,2", 1_700_000_800)
    .file(`${ROOT}/logo.svg`, "<svg/>", 1_700_000_700)
    .file(`${ROOT}/photo.png`, "png", 1_700_000_600)
    .file(`${ROOT}/notes.md`, "# Notes\nhello", 1_700_000_500)
    .file(`${ROOT}/letter.docx`, "docx", 1_700_000_400);
  filesMachine().store.set("setting.files.root", ROOT);
  return renderFiles();
}

const rowNames = () => Array.from(document.querySelectorAll<HTMLElement>(".file-row")).map((row) => row.dataset.path?.split("/").pop());
function row(name: string): HTMLElement {
  const found = Array.from(document.querySelectorAll<HTMLElement>(".file-row")).find((r) => r.dataset.path?.endsWith(`/${name}`));
  if (!found) throw new Error(`no row ${name}; rows: ${rowNames().join(", ")}`);
  return found;
}
const chip = (kind: string) => document.querySelector<HTMLElement>(`[data-kind="${kind}"]`)!;
const message = () => document.querySelector(".files-message")?.textContent ?? null;
const previewName = () => document.querySelector(".preview__name")?.textContent ?? null;

async function openMenu(name: string) {
  fireEvent.contextMenu(row(name), { clientX: 40, clientY: 40 });
  await settle(1);
  return screen.getByRole("menu");
}
async function menuItem(name: string, item: string) {
  const menu = await openMenu(name);
  fireEvent.click(within(menu).getByText(item));
  await settle();
}

describe("choosing the workspace", () => {
  it("starts with the first-run card and takes the home folder, remembering it twice", async () => {
    await renderFiles();
    expect(screen.getByText("Choose your workspace folder")).toBeTruthy();
    fireEvent.click(screen.getByText("Use Home folder"));
    await settle(6);
    expect(filesMachine().store.get("setting.files.root")).toBe("/home/ana");
    expect(filesMachine().store.get("setting.storage.root")).toBe("/home/ana");
    expect(document.querySelector(".files-browser")).not.toBeNull();
  });

  it("takes a folder from the dialog, and a cancelled dialog changes nothing", async () => {
    filesMachine().disk.folder(ROOT);
    await renderFiles();
    filesMachine().bridge.answer("plugin:dialog|open", null);
    fireEvent.click(screen.getByText("Choose folder…"));
    await settle();
    expect(screen.getByText("Choose your workspace folder")).toBeTruthy();
    filesMachine().bridge.answer("plugin:dialog|open", ROOT);
    fireEvent.click(screen.getByText("Choose folder…"));
    await settle(6);
    expect(filesMachine().store.get("setting.files.root")).toBe(ROOT);
    expect(document.querySelector(".crumbs__here")?.textContent).toBe("Work");
  });

  it("falls back to the shared storage root", async () => {
    filesMachine().disk.file(`${ROOT}/a.txt`);
    filesMachine().store.set("setting.storage.root", ROOT);
    await renderFiles();
    expect(rowNames()).toEqual(["a.txt"]);
  });

  it("on a locked start shows the locked notice with Unlock, never the first-run card", async () => {
    withLockedHost(filesMachine().bridge);
    resetEncryptedStateCache();
    try {
      await renderFiles();
      const notice = screen.getByTestId("locked-notice");
      expect(notice.textContent).toContain("Your workspace folder is kept with your locked data.");
      expect(within(notice).getByRole("button", { name: "Unlock" })).toBeTruthy();
      expect(screen.queryByText("Choose your workspace folder")).toBeNull();
      expect(screen.queryByText("Use Home folder")).toBeNull();
      expect(filesMachine().bridge.argsOf("list_dir")).toEqual([]);
    } finally {
      resetEncryptedStateCache();
    }
  });

  it("outside the desktop app explains instead of offering buttons", async () => {
    setHostBridgeForTests(undefined);
    await renderFiles();
    expect(screen.getByText("Open in the app to choose a workspace")).toBeTruthy();
    expect(screen.queryByText("Choose folder…")).toBeNull();
  });
});

describe("listing, filters and sorting", () => {
  it("lists folders first, newest files first, with counts on the chips", async () => {
    await openWorkspace();
    expect(rowNames()).toEqual(["Photos", "Docs", "report.pdf", "budget.csv", "logo.svg", "photo.png", "notes.md", "letter.docx"]);
    const counts = Object.fromEntries(
      ["all", "folder", "pdf", "doc", "xls", "img", "txt"].map((kind) => [kind, chip(kind).querySelector(".files-chips__count")?.textContent ?? ""]),
    );
    expect(counts).toEqual({ all: "8", folder: "2", pdf: "1", doc: "1", xls: "1", img: "2", txt: "1" });
    expect(document.querySelector(".files-tree__foot")?.textContent).toContain("8 items · 2 folders · 6 files");
  });

  it("a search typed under Images counts All over every match but lists only images", async () => {
    await openWorkspace();
    fireEvent.click(chip("img"));
    fireEvent.change(screen.getByRole("searchbox"), { target: { value: "  O " } });
    await settle(1);
    expect(rowNames()).toEqual(["logo.svg", "photo.png"]);
    expect(chip("all").textContent).toBe("All7");
    expect(chip("pdf").textContent).toBe("PDF1");
  });

  it("shows the no-match state with a way back", async () => {
    await openWorkspace();
    fireEvent.change(screen.getByRole("searchbox"), { target: { value: "nothing-like-this" } });
    await settle(1);
    expect(screen.getByText("No items match the filter/search in this folder.")).toBeTruthy();
    fireEvent.click(screen.getByText("Clear filters"));
    await settle(1);
    expect(rowNames()).toHaveLength(8);
  });

  it("sorts by name and remembers the choice", async () => {
    await openWorkspace();
    fireEvent.click(screen.getByText("Sort"));
    fireEvent.click(screen.getByText("Name A → Z"));
    await settle();
    expect(rowNames()).toEqual(["Docs", "Photos", "budget.csv", "letter.docx", "logo.svg", "notes.md", "photo.png", "report.pdf"]);
    expect(filesMachine().store.get("setting.files.sort")).toBe(1);
  });

  it("reads a stored sort and presentation and ignores values it does not know", async () => {
    filesMachine().store.set("setting.files.sort", 2);
    filesMachine().store.set("setting.files.view", "table");
    await openWorkspace();
    expect(rowNames().slice(2, 4)).toEqual(["notes.md", "budget.csv"]);
    expect(document.querySelector(".files-table")).not.toBeNull();
  });

  it("an unreadable folder lists nothing and says so", async () => {
    await openWorkspace();
    fireEvent.click(within(row("Docs")).getByText("Docs"));
    await settle();
    filesMachine().bridge.fail("list_dir", "Couldn't read folder: Permission denied (os error 13)");
    fireEvent.click(screen.getByText("Reload"));
    await settle();
    expect(screen.getByText("This folder has no items, or it couldn't be read.")).toBeTruthy();
  });
});

describe("navigation and keys", () => {
  it("going up from the root leaves the workspace; the tree keeps the root and marks nothing here", async () => {
    await openWorkspace();
    expect(document.querySelector('.tree-node[data-state~="here"]')?.getAttribute("data-path")).toBe(ROOT);
    fireEvent.click(screen.getByLabelText("Go to parent folder"));
    await settle();
    expect(rowNames()).toEqual(["Work"]);
    expect(document.querySelector('.tree-node[data-state~="here"]')).toBeNull();
    expect(document.querySelector(`.tree-node[data-path="${ROOT}"]`)).not.toBeNull();
  });

  it.each([
    ["nothing selected previews the first file", [], "report.pdf"],
    ["a folder selected first does nothing", ["Docs", "notes.md"], null],
  ])("Space: %s", async (_, selected, previewed) => {
    await openWorkspace();
    for (const name of selected) fireEvent.click(row(name).querySelector("input")!);
    fireEvent.keyDown(document.body, { key: " " });
    await settle(1);
    expect(previewName()).toBe(previewed);
  });

  it("Space on the check box just clicked previews the file it selected", async () => {
    await openWorkspace();
    const box = row("notes.md").querySelector("input")!;
    fireEvent.click(box);
    box.focus();
    fireEvent.keyDown(box, { key: " " });
    await settle(1);
    expect(previewName()).toBe("notes.md");
  });

  it("arrows move the selection, Enter enters a folder, Escape closes the preview", async () => {
    await openWorkspace();
    const list = document.querySelector<HTMLElement>(".files-table")!;
    fireEvent.keyDown(list, { key: "ArrowDown" });
    fireEvent.keyDown(list, { key: "ArrowDown" });
    await settle(1);
    expect(row("Docs").getAttribute("aria-selected")).toBe("true");
    fireEvent.keyDown(list, { key: "Enter" });
    await settle();
    expect(document.querySelector(".crumbs__here")?.textContent).toBe("Docs");
    fireEvent.click(screen.getByLabelText("Go to parent folder"));
    await settle();
    fireEvent.click(row("notes.md"));
    await settle();
    expect(previewName()).toBe("notes.md");
    fireEvent.keyDown(document.body, { key: "Escape" });
    await settle(1);
    expect(previewName()).toBeNull();
  });
});

describe("hide list", () => {
  it("hiding the previewed file closes it; Show hidden brings it back with a badge and Unhide", async () => {
    await openWorkspace();
    fireEvent.click(row("notes.md"));
    await settle();
    expect(previewName()).toBe("notes.md");
    await menuItem("notes.md", "Hide from view");
    expect(previewName()).toBeNull();
    expect(rowNames()).not.toContain("notes.md");
    expect(filesMachine().store.get("setting.files.hidden")).toEqual([`${ROOT}/notes.md`]);
    fireEvent.click(screen.getByText("Show hidden"));
    await settle();
    expect(within(row("notes.md")).getByText("hidden")).toBeTruthy();
    const menu = await openMenu("notes.md");
    expect(within(menu).getByText("Unhide")).toBeTruthy();
    expect(filesMachine().store.get("setting.files.hidden.show")).toBe(true);
  });
});

describe("changing files", () => {
  it("paste after Copy repeats into several folders; after Cut it happens once", async () => {
    await openWorkspace();
    await menuItem("notes.md", "Copy");
    for (const folder of ["Docs", "Photos"]) {
      fireEvent.click(within(row(folder)).getByText(folder));
      await settle();
      expect(screen.getByText("Paste").closest("button")?.title).toBe("Paste (copy) “notes.md” into this folder");
      fireEvent.click(screen.getByText("Paste"));
      await settle();
      expect(message()).toBe("Copied “notes.md”.");
      expect(filesMachine().disk.has(`${ROOT}/${folder}/notes.md`)).toBe(true);
      fireEvent.click(screen.getByLabelText("Go to parent folder"));
      await settle();
    }
    await menuItem("budget.csv", "Cut");
    fireEvent.click(within(row("Docs")).getByText("Docs"));
    await settle();
    fireEvent.click(screen.getByText("Paste"));
    await settle();
    expect(message()).toBe("Moved “budget.csv”.");
    expect(filesMachine().disk.has(`${ROOT}/budget.csv`)).toBe(false);
    expect(screen.queryByText("Paste")).toBeNull();
  });

  it("a failed paste shows the host's sentence and keeps the clipboard", async () => {
    await openWorkspace();
    await menuItem("notes.md", "Cut");
    fireEvent.click(screen.getByText("Paste"));
    await settle();
    expect(message()).toBe("The destination already has an item with that name.");
    expect(document.querySelector(".files-message--error")).not.toBeNull();
    expect(screen.getByText("Paste")).toBeTruthy();
  });

  it("a copy trashed in the duplicate finder leaves the clipboard, as a Trash in the list does", async () => {
    await openWorkspace();
    filesMachine().disk.file(`${ROOT}/Docs/notes.md`, "# Notes\nhello");
    filesMachine().bridge.handle("hash_files", ({ paths }) => (paths as string[]).map((path) => ({ path, digest: "same" })));
    await menuItem("notes.md", "Cut");
    expect(screen.getByText("Paste")).toBeTruthy();

    fireEvent.click(screen.getByText("Find duplicates"));
    const finder = await screen.findByRole("dialog", { name: "Find duplicates" });
    const copy = await within(finder).findByText(`${ROOT}/notes.md`);
    fireEvent.click(within(copy.closest("li")!).getByRole("button", { name: "Trash" }));
    fireEvent.click(within(screen.getByRole("dialog", { name: "Move to Trash?" })).getByRole("button", { name: "Move to Trash" }));
    await within(finder).findByText("Moved “notes.md” to the Trash.");
    fireEvent.click(within(finder).getByRole("button", { name: "Close" }));
    await settle();

    expect(filesMachine().disk.has(`${ROOT}/notes.md`)).toBe(false);
    expect(screen.queryByText("Paste")).toBeNull();
  });

  it("refuses to paste a folder into itself without asking the host", async () => {
    await openWorkspace();
    await menuItem("Docs", "Cut");
    fireEvent.click(within(row("Docs")).getByText("Docs"));
    await settle();
    fireEvent.click(screen.getByText("Paste"));
    await settle();
    expect(message()).toBe("A folder can't be pasted into itself.");
    expect(filesMachine().bridge.argsOf("move_path")).toEqual([]);
  });

  it.each([
    ["three spaces", "   ", null, true],
    ["a slash", "../outside.md", "A name can't contain “/” or be “.” or “..”.", true],
    ["a taken name", "budget.csv", "An item with that name already exists.", true],
    ["a free name", "  minutes.md ", "Renamed.", false],
  ])("renaming to %s", async (_, name, shown, stillOpen) => {
    await openWorkspace();
    await menuItem("notes.md", "Rename");
    const field = screen.getByPlaceholderText("New name…") as HTMLInputElement;
    expect(field.value).toBe("notes.md");
    fireEvent.change(field, { target: { value: name } });
    fireEvent.keyDown(field, { key: "Enter" });
    await settle();
    const said = document.querySelector(".files-modal__name .kit-field__error")?.textContent ?? message();
    expect(said).toBe(shown);
    expect(screen.queryByRole("dialog") !== null).toBe(stillOpen);
    const asked = name.trim() === "" || name.includes("/") ? 0 : 1;
    expect(filesMachine().bridge.argsOf("rename_path")).toHaveLength(asked);
  });

  it("creates a folder in the current folder", async () => {
    await openWorkspace();
    fireEvent.click(screen.getByText("New folder"));
    const field = screen.getByPlaceholderText("Folder name…");
    fireEvent.change(field, { target: { value: " Invoices " } });
    fireEvent.click(screen.getByText("Create"));
    await settle();
    expect(message()).toBe("Folder “Invoices” created.");
    expect(filesMachine().disk.has(`${ROOT}/Invoices`)).toBe(true);
    expect(rowNames()).toContain("Invoices");
  });

  it.each([
    ["en", ["notes.md"], "“notes.md” will be moved to your system Trash — it can be restored."],
    ["en", ["notes.md", "budget.csv"], "2 items will be moved to your system Trash — they can be restored."],
    ["vi", ["notes.md"], "“notes.md” sẽ được chuyển vào Thùng rác hệ thống — có thể khôi phục."],
    ["vi", ["notes.md", "budget.csv", "Docs"], "3 mục sẽ được chuyển vào Thùng rác hệ thống — có thể khôi phục."],
  ])("in %s the Trash question for %j reads %j", async (lang, names, sentence) => {
    await setSetting("lang", lang);
    await openWorkspace();
    for (const name of names) fireEvent.click(row(name).querySelector("input")!);
    await settle(1);
    fireEvent.click(within(document.querySelector<HTMLElement>(".bulk-bar")!).getAllByRole("button").at(-2)!);
    await settle(1);
    expect(screen.getByTestId("trash-sentence").textContent).toBe(sentence);
  });

  it("trashing three selected items says so, empties the selection and closes their preview", async () => {
    await openWorkspace();
    fireEvent.click(row("notes.md"));
    await settle();
    for (const name of ["budget.csv", "logo.svg"]) fireEvent.click(row(name).querySelector("input")!);
    await settle(1);
    expect(document.querySelector(".bulk-bar")?.textContent).toContain("3 items selected");
    fireEvent.click(screen.getByText("Move to Trash"));
    fireEvent.click(within(screen.getByRole("dialog")).getByText("Move to Trash"));
    await settle();
    expect(filesMachine().bridge.argsOf("trash_paths")).toEqual([{ paths: [`${ROOT}/budget.csv`, `${ROOT}/logo.svg`, `${ROOT}/notes.md`] }]);
    expect(message()).toBe("Moved 3 items to the Trash.");
    expect(document.querySelector(".bulk-bar")).toBeNull();
    expect(previewName()).toBeNull();
    expect(rowNames()).not.toContain("notes.md");
  });

  it("a refused Trash shows the host's sentence and closes the question", async () => {
    await openWorkspace();
    filesMachine().bridge.fail("trash_paths", "Couldn't move to Trash: no trash on this volume");
    await menuItem("notes.md", "Move to Trash");
    fireEvent.click(within(screen.getByRole("dialog")).getByText("Move to Trash"));
    await settle();
    expect(message()).toBe("Couldn't move to Trash: no trash on this volume");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(rowNames()).toContain("notes.md");
  });
});

describe("preview", () => {
  it.each([
    ["notes.md", ".preview__text", "# Notes\nhello"],
    ["photo.png", ".preview__image", null],
  ])("%s shows in %s", async (name, selector, text) => {
    await openWorkspace();
    fireEvent.click(row(name));
    await settle();
    const body = document.querySelector<HTMLElement>(selector);
    expect(body).not.toBeNull();
    if (text !== null) expect(body?.textContent).toBe(text);
    else expect(body?.getAttribute("src")).toBe("asset://localhost/" + encodeURIComponent(`${ROOT}/${name}`));
  });

  it("a PDF is drawn by the page itself, never loaded as a document in a frame", async () => {
    await openWorkspace();
    fireEvent.click(row("report.pdf"));
    await settle();
    const body = document.querySelector<HTMLElement>(".preview__pdf");
    expect(body?.tagName).toBe("DIV");
    expect(body?.getAttribute("aria-label")).toBe("report.pdf");
    expect(document.querySelector("iframe, object, embed")).toBeNull();
  });

  it("a file it cannot show names its extension and points to Open", async () => {
    filesMachine().disk.file(`${ROOT}/archive.zip`, "zip");
    await openWorkspace();
    fireEvent.click(row("archive.zip"));
    await settle();
    expect(document.querySelector(".preview__note")?.textContent).toBe("Can't preview the .zip format directly. Click Open to view it in an app.");
  });

  it("a text file that vanished shows the host's reason", async () => {
    await openWorkspace();
    filesMachine().disk.items.delete(`${ROOT}/notes.md`);
    fireEvent.click(row("notes.md"));
    await settle();
    expect(document.querySelector(".preview__text")?.textContent).toBe(
      "Couldn't open preview: Couldn't read file: No such file or directory (os error 2)",
    );
  });
});

describe("select all", () => {
  it("selects every entry shown, then clears", async () => {
    await openWorkspace();
    fireEvent.click(chip("img"));
    await settle(1);
    const box = screen.getByTitle("Select all 2 items shown");
    fireEvent.click(box);
    await settle(1);
    expect(document.querySelector(".bulk-bar")?.textContent).toContain("2 items selected");
    fireEvent.click(screen.getByTitle("Clear the selection"));
    await settle(1);
    expect(document.querySelector(".bulk-bar")).toBeNull();
  });

  it("narrowing the filter drops entries no longer shown from the selection", async () => {
    await openWorkspace();
    fireEvent.click(screen.getByTitle("Select all 8 items shown"));
    await settle(1);
    await act(async () => {
      fireEvent.click(chip("pdf"));
    });
    await settle(1);
    expect(document.querySelector(".bulk-bar")?.textContent).toContain("1 item selected");
  });
});
