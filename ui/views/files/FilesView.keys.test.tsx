// The Files view's keyboard: the entry menu from the kit, and F2 and Delete wherever the focus is
// inside the view except in text fields.

import { fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { renderFiles, settle, TEST_ROOT, useFilesMachine } from "./test/renderFiles";

const filesMachine = useFilesMachine();
const ROOT = TEST_ROOT;

function row(name: string): HTMLElement {
  const found = Array.from(document.querySelectorAll<HTMLElement>(".file-row")).find((r) => r.dataset.path?.endsWith(`/${name}`));
  if (!found) throw new Error(`no row ${name}`);
  return found;
}

async function openWorkspace() {
  filesMachine().disk.folder(`${ROOT}/Docs`).file(`${ROOT}/notes.md`, "# Notes").file(`${ROOT}/budget.csv`, "a,b");
  filesMachine().store.set("setting.files.root", ROOT);
  await renderFiles();
  await settle();
}

const focusedItem = () => (document.activeElement as HTMLElement | null)?.textContent ?? "";

describe("the entry menu", () => {
  it("takes the focus, moves with the arrow keys and closes on Escape, giving the focus back", async () => {
    await openWorkspace();
    const notes = row("notes.md");
    const list = notes.closest<HTMLElement>("[tabindex]")!;
    list.focus();
    fireEvent.contextMenu(notes, { clientX: 40, clientY: 40 });
    await settle(1);
    const menu = screen.getByRole("menu", { name: "notes.md" });
    expect(menu.contains(document.activeElement)).toBe(true);
    expect(focusedItem()).toContain("Quick look");
    fireEvent.keyDown(document.activeElement!, { key: "ArrowDown" });
    expect(focusedItem()).toContain("Open in external app");
    fireEvent.keyDown(document.activeElement!, { key: "End" });
    expect(focusedItem()).toContain("Ask AI");
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(list);
  });

  it("skips Ask AI for a folder, where it does not apply", async () => {
    await openWorkspace();
    fireEvent.contextMenu(row("Docs"), { clientX: 40, clientY: 40 });
    await settle(1);
    const ask = within(screen.getByRole("menu")).getByRole("menuitem", { name: /Ask AI/ });
    expect(ask.getAttribute("aria-disabled")).toBe("true");
    fireEvent.keyDown(document.activeElement!, { key: "End" });
    expect(focusedItem()).toContain("Move to Trash");
  });

  it("chooses with Enter: Rename opens the name dialog for that entry", async () => {
    await openWorkspace();
    fireEvent.contextMenu(row("budget.csv"), { clientX: 40, clientY: 40 });
    await settle(1);
    for (const _ of [1, 2, 3]) fireEvent.keyDown(document.activeElement!, { key: "ArrowDown" });
    expect(focusedItem()).toContain("Rename");
    fireEvent.keyDown(document.activeElement!, { key: "Enter" });
    await settle(1);
    expect(screen.queryByRole("menu")).toBeNull();
    expect((screen.getByRole("textbox", { name: "New name…" }) as HTMLInputElement).value).toBe("budget.csv");
  });
});

describe("F2 and Delete anywhere in the view", () => {
  async function chooseNotes() {
    await openWorkspace();
    fireEvent.click(row("notes.md"));
    await settle(1);
  }
  const focusOutsideTheList = () => {
    const button = screen.getByRole("button", { name: /Sort/ });
    button.focus();
    return button;
  };

  it("F2 on a toolbar button renames the chosen entry", async () => {
    await chooseNotes();
    fireEvent.keyDown(focusOutsideTheList(), { key: "F2" });
    await settle(1);
    expect((screen.getByRole("textbox", { name: "New name…" }) as HTMLInputElement).value).toBe("notes.md");
  });

  it("Delete on a toolbar button asks to move the chosen entry to the Trash", async () => {
    await chooseNotes();
    fireEvent.keyDown(focusOutsideTheList(), { key: "Delete" });
    await settle(1);
    expect(screen.getByTestId("trash-sentence").textContent).toContain("notes.md");
  });

  it.each([["F2"], ["Delete"]])("%s in the search field edits the text and leaves the files alone", async (key) => {
    await chooseNotes();
    const search = screen.getByRole("searchbox");
    search.focus();
    fireEvent.keyDown(search, { key });
    await settle(1);
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});

describe("the grid's keys", () => {
  const chosen = () => Array.from(document.querySelectorAll<HTMLElement>(".file-card[aria-selected='true']"), (card) => card.dataset.path?.split("/").pop());

  it("select a range from where the last plain move landed, as the list's table does", async () => {
    await openWorkspace();
    fireEvent.click(screen.getByRole("button", { name: "Grid" }));
    await settle(2);
    const grid = document.querySelector<HTMLElement>(".file-grid")!;
    grid.focus();
    fireEvent.keyDown(grid, { key: "ArrowDown" });
    expect(chosen()).toEqual(["Docs"]);
    fireEvent.keyDown(grid, { key: "End", shiftKey: true });
    expect(chosen()).toEqual(["Docs", "budget.csv", "notes.md"]);
    // Back towards the anchor, the range shrinks instead of keeping the entries passed over.
    fireEvent.keyDown(grid, { key: "Home", shiftKey: true });
    expect(chosen()).toEqual(["Docs"]);
    fireEvent.keyDown(grid, { key: "End" });
    expect(chosen()).toEqual(["notes.md"]);
  });
});
