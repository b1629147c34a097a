// Email over a locked store: the mailbox reads empty, and what the user writes is refused with
// the locked toast instead of being reported kept, and stays where it was written.

import { act, fireEvent, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { useCleanShellTests } from "../../shell/testSupport";
import { click, press, renderEmail, rowIds, settle, toastText } from "./test/renderEmail";
import { useLockedStoreTests } from "../../test/lockedStore";

useCleanShellTests();
const { toasts, bridge } = useLockedStoreTests();

async function typeInto(element: HTMLElement, value: string): Promise<void> {
  await act(() => void fireEvent.change(element, { target: { value } }));
  await settle();
}
const composerDialog = () => screen.queryByRole("dialog", { name: "New message" });
const body = () => screen.getByRole("textbox", { name: "Message" }) as HTMLTextAreaElement;

describe("a locked mailbox", () => {
  it.each([
    ["Send", () => press(/^Send$/, composerDialog() ?? document.body)],
    ["Save draft", () => press("Save draft", composerDialog() ?? document.body)],
    ["the close mark", () => press("Close", composerDialog() ?? document.body)],
    [
      "Compose, pressed outside the composer",
      async () => {
        const compose = screen.getByRole("button", { name: "Compose" });
        fireEvent.mouseDown(compose);
        await click(compose);
      },
    ],
  ])("%s refuses the message with the locked toast and keeps it in the composer", async (_action, act_) => {
    await renderEmail();
    expect(rowIds()).toEqual([]);
    await press("Compose");
    await typeInto(screen.getByPlaceholderText("Enter recipient email…"), "lan@x.vn");
    await typeInto(body(), "Plan for Friday");
    await act_();

    expect(toasts).toContain("Data is locked");
    expect(toastText()).toBe("");
    expect(composerDialog()).toBeTruthy();
    expect(body().value).toBe("Plan for Friday");
    expect(rowIds()).toEqual([]);
  });

  it("refuses a new account without storing its password", async () => {
    await renderEmail();
    await click(document.querySelector(".email-acct__current") as HTMLElement);
    await press("Add mail account");
    const dialog = screen.getByTestId("email-account-dialog");
    await typeInto(dialog.querySelector("input[name=email]") as HTMLElement, "lan@minhphat.vn");
    await typeInto(dialog.querySelector("input[name=password]") as HTMLElement, "secret");
    await press("Add account", dialog);

    expect(toasts).toContain("Data is locked");
    expect(toastText()).toBe("");
    expect(screen.getByTestId("email-account-dialog")).toBeTruthy();
    expect(bridge().argsOf("keychain_set")).toEqual([]);
  });
});
