import { act, fireEvent, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { getSetting, setSetting } from "../../data/settings";
import { loadValue } from "../../data/workData";
import { useCleanShellTests } from "../../shell/testSupport";
import type { MailAccount } from "./model/types";
import { click, renderEmail, settle, toastText } from "./test/renderEmail";

const keyringFails = { now: false };
const keyringSlow = { now: false };
vi.mock("./model/passwords", async (original) => {
  const real = await original<typeof import("./model/passwords")>();
  return {
    ...real,
    writePassword: vi.fn((id: string, password: string) =>
      keyringFails.now ? Promise.reject(new real.PasswordStoreError("Cannot create an item in a locked collection")) : real.writePassword(id, password),
    ),
    readPassword: vi.fn((id: string) => (keyringSlow.now ? new Promise<string>(() => undefined) : real.readPassword(id))),
  };
});

useCleanShellTests();
beforeEach(() => {
  keyringFails.now = false;
  keyringSlow.now = false;
});

const dialog = () => screen.getByTestId("email-account-dialog");
const input = (name: string) => dialog().querySelector<HTMLInputElement>(`input[name="${name}"]`) as HTMLInputElement;
async function fill(name: string, value: string): Promise<void> {
  await act(() => void fireEvent.change(input(name), { target: { value } }));
}
const storedAccounts = () => loadValue<MailAccount[]>("email.accounts", []);

async function openAdd(): Promise<void> {
  await click(document.querySelector(".email-acct__current") as HTMLElement);
  await click(screen.getByRole("button", { name: "Add mail account" }));
}

describe("mail accounts", () => {
  it.each([
    [{ email: "lan@@x.vn" }, "Enter a valid email address (e.g. name@company.vn)."],
    [{ email: "lan@x.vn", imapHost: "" }, "IMAP and SMTP server hosts are both required."],
    [{ email: "lan@x.vn", smtpPort: "70000" }, "Enter valid IMAP and SMTP port numbers (1–65535)."],
    [{ email: "lan@x.vn", imapPort: "0" }, "Enter valid IMAP and SMTP port numbers (1–65535)."],
  ])("%j is refused with its message and nothing is saved", async (fields, message) => {
    await renderEmail();
    await openAdd();
    for (const [name, value] of Object.entries(fields)) await fill(name, value);
    await click(within(dialog()).getByRole("button", { name: "Add account" }));
    expect(within(dialog()).getByRole("alert").textContent).toBe(message);
    expect((await storedAccounts()).map((account) => account.id)).toEqual(["acct-local"]);
  });

  it("a new account starts on the Gmail preset; port fields keep digits only", async () => {
    await renderEmail();
    await openAdd();
    expect(input("imapHost").value).toBe("imap.gmail.com");
    expect([input("imapPort").value, input("smtpPort").value]).toEqual(["993", "465"]);
    await fill("smtpPort", "5a8-7");
    expect(input("smtpPort").value).toBe("587");
    expect(within(dialog()).getByText(/system keyring \(Secret Service\)/)).toBeTruthy();
  });

  it("a keyring that refuses the password: a clear error, the dialog stays, no account is claimed saved", async () => {
    keyringFails.now = true;
    await renderEmail();
    await openAdd();
    await fill("email", "lan@x.vn");
    await fill("password", "secret");
    await click(within(dialog()).getByRole("button", { name: "Add account" }));
    expect(within(dialog()).getByRole("alert").textContent).toBe(
      "The password couldn't be stored in the system keyring (Cannot create an item in a locked collection). The account was not saved.",
    );
    expect(toastText()).not.toContain("Account added");
    expect((await storedAccounts()).map((account) => account.email)).not.toContain("lan@x.vn");
  });

  it.each([
    ["a new account without a password", () => openAdd(), "Add account", "Account added — stored locally (not connected yet)"],
    [
      "an edit that leaves the password as it was",
      async () => {
        await click(document.querySelector(".email-acct__current") as HTMLElement);
        await click(screen.getByRole("button", { name: /^Set up \/ edit account: / }));
        await settle();
      },
      "Save changes",
      "Account updated — stored locally (not connected yet)",
    ],
  ])("%s is saved without asking a keyring that refuses everything", async (_case, open, button, toast) => {
    keyringFails.now = true;
    await renderEmail();
    await open();
    await fill("email", "lan@x.vn");
    await fill("imapHost", "imap.x.vn");
    await fill("smtpHost", "smtp.x.vn");
    await click(within(dialog()).getByRole("button", { name: button }));
    expect(screen.queryByTestId("email-account-dialog")).toBeNull();
    expect(toastText()).toBe(toast);
    expect((await storedAccounts())[0]).toMatchObject({ email: "lan@x.vn", imapHost: "imap.x.vn" });
  });

  it("saves, becomes the active From address, and removal deletes its password and picks the next account", async () => {
    await renderEmail();
    await openAdd();
    await fill("name", "");
    await fill("email", "lan@x.vn");
    await fill("username", "");
    await fill("password", "pw-1");
    await click(within(dialog()).getByRole("button", { name: "Add account" }));
    expect(toastText()).toBe("Account added — stored locally (not connected yet)");
    const [added] = await storedAccounts();
    expect(added).toMatchObject({ name: "lan@x.vn", email: "lan@x.vn", username: "lan@x.vn", provider: "gmail" });
    expect(JSON.stringify(added)).not.toContain("pw-1");
    expect(await getSetting("email.activeAccount", "")).toBe(added.id);
    // Outside the desktop host the password is a setting of its own key, never in the record.
    expect(await getSetting(`email.secret.${added.id}`, "")).toBe("pw-1");

    await click(document.querySelector(".email-acct__current") as HTMLElement);
    await click(screen.getByRole("button", { name: "Remove account: lan@x.vn" }));
    expect(screen.getByText("Remove “lan@x.vn” (lan@x.vn)? Its saved password is deleted too.")).toBeTruthy();
    await click(screen.getByRole("button", { name: "Remove" }));
    await settle();
    expect(toastText()).toBe("Account removed (local)");
    expect(await getSetting(`email.secret.${added.id}`, "")).toBe("");
    expect(await getSetting("email.activeAccount", "")).toBe("acct-local");
  });

  it("removing the last account leaves No account, and the composer says so", async () => {
    await setSetting("email.activeAccount", "acct-local");
    await renderEmail();
    await click(document.querySelector(".email-acct__current") as HTMLElement);
    await click(screen.getByRole("button", { name: /^Remove account: / }));
    await click(screen.getByRole("button", { name: "Remove" }));
    expect(document.querySelector(".email-acct__name")?.textContent).toBe("No account");
    expect(await getSetting("email.activeAccount", "x")).toBe("");
    await click(screen.getByRole("button", { name: "Compose" }));
    expect(screen.getByRole("dialog", { name: "New message" }).textContent).toContain("No account — add one first");
  });

  it("editing the local mailbox shows Custom with its ports, and the stored password arrives in the field", async () => {
    await setSetting("email.secret.acct-local", "old-pass");
    await renderEmail();
    await click(document.querySelector(".email-acct__current") as HTMLElement);
    await click(screen.getByRole("button", { name: /^Set up \/ edit account: / }));
    await settle();
    expect(within(dialog()).getByRole("radio", { name: "Custom" }).getAttribute("aria-checked")).toBe("true");
    expect([input("imapPort").value, input("smtpPort").value]).toEqual(["993", "465"]);
    expect(input("password").value).toBe("old-pass");
  });

  it("an edit saved before the stored password was read keeps that password", async () => {
    keyringSlow.now = true;
    await setSetting("email.secret.acct-local", "old-pass");
    await renderEmail();
    await click(document.querySelector(".email-acct__current") as HTMLElement);
    await click(screen.getByRole("button", { name: /^Set up \/ edit account: / }));
    await fill("imapHost", "imap.x.vn");
    await fill("smtpHost", "smtp.x.vn");
    await click(within(dialog()).getByRole("button", { name: "Save changes" }));
    expect(toastText()).toBe("Account updated — stored locally (not connected yet)");
    expect((await storedAccounts())[0]).toMatchObject({ id: "acct-local", imapHost: "imap.x.vn" });
    expect(await getSetting("email.secret.acct-local", "")).toBe("old-pass");
  });
});

