import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Button } from "./Button";
import { ConfirmProvider } from "./ConfirmProvider";
import { Dialog } from "./Dialog";
import { useConfirm } from "./useConfirm";

afterEach(cleanup);

function Opener({ dismissable = true }: { dismissable?: boolean }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        Rename…
      </button>
      {open && (
        <Dialog
          title="Rename"
          description="Give the file a new name."
          onDismiss={dismissable ? () => setOpen(false) : undefined}
          actions={
            <>
              <Button onClick={() => setOpen(false)}>Cancel</Button>
              <Button variant="accent">Save</Button>
            </>
          }
        >
          <input aria-label="Name" />
        </Dialog>
      )}
    </>
  );
}

const open = () => {
  const opener = screen.getByRole("button", { name: "Rename…" });
  opener.focus();
  fireEvent.click(opener);
  return opener;
};

describe("Dialog", () => {
  it("is named by its title and described by its description, and focuses its first field", () => {
    render(<Opener />);
    open();
    const dialog = screen.getByRole("dialog", { name: "Rename" });
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    const described = document.getElementById(dialog.getAttribute("aria-describedby") ?? "");
    expect(described?.textContent).toBe("Give the file a new name.");
    expect(document.activeElement).toBe(screen.getByRole("textbox", { name: "Name" }));
  });

  it("keeps Tab and Shift+Tab inside, wrapping at both ends", () => {
    render(<Opener />);
    open();
    const dialog = screen.getByRole("dialog");
    const field = screen.getByRole("textbox", { name: "Name" });
    const save = screen.getByRole("button", { name: "Save" });
    save.focus();
    fireEvent.keyDown(save, { key: "Tab" });
    expect(document.activeElement).toBe(field);
    fireEvent.keyDown(field, { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(save);
    expect(dialog.contains(document.activeElement)).toBe(true);
  });

  it.each([
    ["Tab", false, "Keep"],
    ["Shift+Tab", true, "Close"],
  ])("brings %s back into the card after the focused control left the page", (_, shiftKey, focused) => {
    function Rows() {
      const [rows, setRows] = useState(["a.txt", "b.txt"]);
      return (
        <>
          <button type="button">Behind</button>
          <Dialog title="Copies" onDismiss={() => {}}>
            <button type="button">Keep</button>
            {rows.map((row) => (
              <button key={row} type="button" onClick={() => setRows((shown) => shown.filter((other) => other !== row))}>
                {`Remove ${row}`}
              </button>
            ))}
            <button type="button">Close</button>
          </Dialog>
        </>
      );
    }
    render(<Rows />);
    const remove = screen.getByRole("button", { name: "Remove a.txt" });
    remove.focus();
    fireEvent.click(remove);
    expect(document.activeElement).toBe(document.body);

    fireEvent.keyDown(document.body, { key: "Tab", shiftKey });

    expect(document.activeElement).toBe(screen.getByRole("button", { name: focused }));
  });

  it.each([
    ["Escape", () => fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" })],
    ["a press on the backdrop", () => fireEvent.mouseDown(document.querySelector(".kit-dialog__backdrop") as Element)],
    ["its own button", () => fireEvent.click(screen.getByRole("button", { name: "Cancel" }))],
  ])("closes on %s and gives the focus back to the opener", (_, close) => {
    render(<Opener />);
    const opener = open();
    close();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it("stays open on Escape and on the backdrop without onDismiss, and Escape does not reach the page", () => {
    const page = vi.fn();
    window.addEventListener("keydown", page);
    render(<Opener dismissable={false} />);
    open();
    fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" });
    fireEvent.mouseDown(document.querySelector(".kit-dialog__backdrop") as Element);
    expect(screen.getByRole("dialog")).toBeTruthy();
    expect(page).not.toHaveBeenCalled();
    window.removeEventListener("keydown", page);
  });

  it("leaves the focus on a control that took it with autoFocus, and still returns it to the opener", () => {
    function AutoFocused() {
      const [open, setOpen] = useState(false);
      return (
        <>
          <button type="button" onClick={() => setOpen(true)}>
            Trash…
          </button>
          {open && (
            <Dialog title="Move to Trash?" onDismiss={() => setOpen(false)}>
              <Button onClick={() => setOpen(false)}>Cancel</Button>
              <Button variant="danger" autoFocus>
                Move to Trash
              </Button>
            </Dialog>
          )}
        </>
      );
    }
    render(<AutoFocused />);
    const opener = screen.getByRole("button", { name: "Trash…" });
    opener.focus();
    fireEvent.click(opener);
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Move to Trash" }));
    fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" });
    expect(document.activeElement).toBe(opener);
  });

  it("a press inside the card does not close it", () => {
    render(<Opener />);
    open();
    fireEvent.mouseDown(screen.getByRole("textbox", { name: "Name" }));
    expect(screen.getByRole("dialog")).toBeTruthy();
  });
});

function Asker({ onAnswer }: { onAnswer(answer: boolean): void }) {
  const confirm = useConfirm();
  return (
    <button
      type="button"
      onClick={() => {
        void confirm({ title: "Delete chat history?", message: "This cannot be undone.", confirmLabel: "Delete", cancelLabel: "Cancel", danger: true }).then(onAnswer);
      }}
    >
      Delete all
    </button>
  );
}

describe("useConfirm", () => {
  it.each([
    ["the confirming button", true, () => fireEvent.click(screen.getByRole("button", { name: "Delete" }))],
    ["Cancel", false, () => fireEvent.click(screen.getByRole("button", { name: "Cancel" }))],
    ["Escape", false, () => fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" })],
    ["the backdrop", false, () => fireEvent.mouseDown(document.querySelector(".kit-dialog__backdrop") as Element)],
  ])("resolves after %s with %s and closes", async (_, expected, act_) => {
    const answers: boolean[] = [];
    render(
      <ConfirmProvider>
        <Asker onAnswer={(answer) => answers.push(answer)} />
      </ConfirmProvider>,
    );
    const asker = screen.getByRole("button", { name: "Delete all" });
    asker.focus();
    fireEvent.click(asker);
    const dialog = screen.getByRole("dialog", { name: "Delete chat history?" });
    expect(dialog.textContent).toContain("This cannot be undone.");
    expect(screen.getByRole("button", { name: "Delete" }).className).toContain("pill--danger");
    // The safe answer has the focus, so a stray Enter does not delete.
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Cancel" }));
    await act(async () => act_());
    expect(answers).toEqual([expected]);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(asker);
  });

  it("asks a second question after the first is answered, not over it", async () => {
    const answers: boolean[] = [];
    render(
      <ConfirmProvider>
        <Asker onAnswer={(answer) => answers.push(answer)} />
      </ConfirmProvider>,
    );
    const asker = screen.getByRole("button", { name: "Delete all" });
    fireEvent.click(asker);
    fireEvent.click(asker);
    expect(screen.getAllByRole("dialog")).toHaveLength(1);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Delete" })));
    expect(screen.getAllByRole("dialog")).toHaveLength(1);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Cancel" })));
    expect(answers).toEqual([true, false]);
  });

  it("answers no to an open question when the provider goes away", async () => {
    const answers: boolean[] = [];
    const view = render(
      <ConfirmProvider>
        <Asker onAnswer={(answer) => answers.push(answer)} />
      </ConfirmProvider>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Delete all" }));
    view.unmount();
    await act(async () => Promise.resolve());
    expect(answers).toEqual([false]);
  });

  it("fails loudly outside a provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => render(<Asker onAnswer={() => undefined} />)).toThrow("useConfirm must be used within a ConfirmProvider");
    vi.restoreAllMocks();
  });
});
