// The Files list as a table: sorting from its header, range and whole selection, and column
// widths kept as a setting.

import { fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { renderFiles, settle, TEST_ROOT, useFilesMachine } from "./test/renderFiles";

const filesMachine = useFilesMachine();
const ROOT = TEST_ROOT;

async function openWorkspace() {
  filesMachine().disk
    .folder(`${ROOT}/Docs`)
    .folder(`${ROOT}/Photos`)
    .file(`${ROOT}/report.pdf`, "%PDF-1.4 and more", 1_700_000_900)
    .file(`${ROOT}/budget.csv`, "a,b\n1,2\n3,4\n5,6", 1_700_000_800)
    .file(`${ROOT}/logo.svg`, "<svg/>", 1_700_000_700)
    .file(`${ROOT}/photo.png`, "png", 1_700_000_600)
    .file(`${ROOT}/notes.md`, "# Notes\nhello there", 1_700_000_500)
    .file(`${ROOT}/letter.docx`, "docx file", 1_700_000_400);
  filesMachine().store.set("setting.files.root", ROOT);
  await renderFiles();
  await settle();
}

const table = () => screen.getByRole("grid", { name: "Work" });
const rowNames = () => Array.from(table().querySelectorAll<HTMLElement>(".file-row")).map((row) => row.dataset.path?.split("/").pop());
const row = (name: string) => table().querySelector<HTMLElement>(`.file-row[data-path="${ROOT}/${name}"]`)!;
const header = (name: string) => within(table()).getByRole("columnheader", { name: new RegExp(name) });
const bulkText = () => document.querySelector(".bulk-bar")?.textContent ?? "";

describe("the list's header", () => {
  it("sorts by a column and keeps that as the view's sort; a second click turns the order round for this visit", async () => {
    await openWorkspace();
    expect(rowNames().slice(2)).toEqual(["report.pdf", "budget.csv", "logo.svg", "photo.png", "notes.md", "letter.docx"]);
    expect(header("Modified").getAttribute("aria-sort")).toBe("descending");

    fireEvent.click(within(header("Name")).getByRole("button"));
    await settle();
    expect(rowNames()).toEqual(["Docs", "Photos", "budget.csv", "letter.docx", "logo.svg", "notes.md", "photo.png", "report.pdf"]);
    expect(header("Name").getAttribute("aria-sort")).toBe("ascending");
    expect(filesMachine().store.get("setting.files.sort")).toBe(1);

    fireEvent.click(within(header("Name")).getByRole("button"));
    await settle();
    expect(rowNames()).toEqual(["Photos", "Docs", "report.pdf", "photo.png", "notes.md", "logo.svg", "letter.docx", "budget.csv"]);
    expect(header("Name").getAttribute("aria-sort")).toBe("descending");
    expect(filesMachine().store.get("setting.files.sort")).toBe(1);

    fireEvent.keyDown(within(header("Size")).getByRole("button"), { key: "Enter" });
    await settle();
    expect(header("Size").getAttribute("aria-sort")).toBe("descending");
    expect(rowNames().slice(2)).toEqual(["notes.md", "report.pdf", "budget.csv", "letter.docx", "logo.svg", "photo.png"]);
    expect(filesMachine().store.get("setting.files.sort")).toBe(2);
  });

  it("remembers a resized column under files.columns", async () => {
    await openWorkspace();
    const handle = within(table()).getByRole("separator", { name: "Modified" });
    fireEvent.keyDown(handle, { key: "ArrowRight", shiftKey: true });
    await settle();
    expect(handle.getAttribute("aria-valuenow")).toBe("200");
    expect(filesMachine().store.get("setting.files.columns")).toEqual({ check: 34, size: 90, modified: 200 });
  });
});

describe("selecting in the list", () => {
  it("Shift selects a range in display order and Ctrl+A every entry shown; a plain click previews and selects one", async () => {
    await openWorkspace();
    fireEvent.click(row("budget.csv"));
    await settle();
    expect(document.querySelector(".preview__name")?.textContent).toBe("budget.csv");
    fireEvent.click(row("notes.md"), { shiftKey: true });
    await settle(1);
    expect(bulkText()).toContain("4 items selected");
    expect(document.querySelector(".preview__name")?.textContent).toBe("budget.csv");
    fireEvent.click(row("report.pdf"), { ctrlKey: true });
    await settle(1);
    expect(bulkText()).toContain("5 items selected");
    fireEvent.keyDown(table(), { key: "a", ctrlKey: true });
    await settle(1);
    expect(bulkText()).toContain("8 items selected");
    fireEvent.click(row("letter.docx"));
    await settle(1);
    expect(bulkText()).toContain("1 item selected");
  });
});
