import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { ToastHost } from "../../shell/toast/ToastHost";
import { renderFiles, settle, TEST_ROOT, useFilesMachine } from "./test/renderFiles";

const filesMachine = useFilesMachine();
const ROOT = TEST_ROOT;

const rowNames = () => Array.from(document.querySelectorAll<HTMLElement>(".file-row")).map((row) => row.dataset.path?.split("/").pop());
const message = () => document.querySelector(".files-message")?.textContent ?? null;

async function openWorkspace() {
  filesMachine().disk.file(`${ROOT}/notes.md`, "# Notes").file(`${ROOT}/budget.csv`, "a,b").file(`${ROOT}/logo.svg`, "<svg/>");
  filesMachine().store.set("setting.files.root", ROOT);
  render(<ToastHost />);
  return renderFiles();
}

async function trash(names: readonly string[]) {
  for (const name of names) {
    const row = Array.from(document.querySelectorAll<HTMLElement>(".file-row")).find((r) => r.dataset.path?.endsWith(`/${name}`));
    fireEvent.click(row!.querySelector("input")!);
  }
  await settle(1);
  fireEvent.click(screen.getByText("Move to Trash"));
  fireEvent.click(within(screen.getByRole("dialog")).getByText("Move to Trash"));
  await settle();
}

describe("undoing a move to the Trash", () => {
  it.each([
    [["notes.md"], "Put back “notes.md” from the Trash", "Put back “notes.md”."],
    [["budget.csv", "logo.svg"], "Put back 2 items from the Trash", "Put back 2 items."],
  ])("puts %j back through their records", async (names, buttonName, said) => {
    await openWorkspace();
    await trash(names);
    for (const name of names) expect(filesMachine().disk.has(`${ROOT}/${name}`)).toBe(false);

    await act(async () => fireEvent.click(screen.getByRole("button", { name: buttonName })));
    await settle();

    const asked = filesMachine().bridge.argsOf("restore_from_trash").map((args) => String(args.trashInfo));
    expect(asked.sort()).toEqual(names.map((name) => `/trash/info/${name}.trashinfo`));
    for (const name of names) expect(filesMachine().disk.has(`${ROOT}/${name}`)).toBe(true);
    expect(message()).toBe(said);
    expect(rowNames()).toEqual(expect.arrayContaining([...names]));
    expect(screen.queryByRole("button", { name: buttonName })).toBeNull();
  });

  it("shows the host's reason when the name is taken again", async () => {
    await openWorkspace();
    await trash(["notes.md"]);
    filesMachine().disk.file(`${ROOT}/notes.md`, "newer");

    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Put back “notes.md” from the Trash" })));
    await settle();

    expect(message()).toBe("Couldn't put back notes.md: something with that name is there now.");
    expect(document.querySelector(".files-message--error")).not.toBeNull();
  });
});
