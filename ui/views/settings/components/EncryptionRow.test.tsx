import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { setSetting } from "../../../data/settings";
import { saveValue } from "../../../data/workData";
import { reloadPage } from "../model/reloadPage";
import { FakeDesktop, RECOVERY_CODE } from "../test/fakeDesktop";
import { activityLabels, flushSaves, renderSettings, renderSettingsAmongViews, row, settle, useSettingsTestRun } from "../test/renderSettings";

vi.mock("../model/reloadPage", () => ({ RELOAD_DELAY_MS: 20, reloadPage: vi.fn() }));

useSettingsTestRun();
beforeEach(() => vi.mocked(reloadPage).mockClear());

const encryptionRow = () => row("encryption");
const state = () => within(encryptionRow()).queryByTestId("enc-state")?.textContent ?? null;

async function turnOn() {
  fireEvent.click(within(encryptionRow()).getByRole("button", { name: "Turn on encryption" }));
  const confirm = screen.getByRole("dialog", { name: "Turn on encryption?" });
  fireEvent.click(within(confirm).getByRole("button", { name: "Turn on encryption" }));
  return screen.findByRole("dialog", { name: "Your recovery code" });
}

describe("turning encryption on", () => {
  it("explains the consequences first; Cancel changes nothing", async () => {
    const desktop = new FakeDesktop({ "chat.threads": [] });
    await renderSettings(desktop);
    expect(state()).toBe("Off");
    fireEvent.click(within(encryptionRow()).getByRole("button", { name: "Turn on encryption" }));
    const confirm = screen.getByRole("dialog", { name: "Turn on encryption?" });
    for (const heading of ["What this protects you from", "What it does NOT do", "We cannot open it for you"]) {
      expect(within(confirm).getByRole("heading", { name: heading })).toBeTruthy();
    }
    expect(confirm.textContent).toContain("It is shown once — save it before you close that screen.");
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(desktop.bridge.argsOf("enc_enable")).toEqual([]);
  });

  it("encrypts the whole map, shows the code once and keeps working on the encrypted file", async () => {
    const desktop = new FakeDesktop({ "crm.contacts": [{ name: "Nguyễn Văn A" }], "setting.lang": "en" });
    await renderSettings(desktop);
    const dialog = await turnOn();

    expect(JSON.parse(String(desktop.bridge.argsOf("enc_enable")[0].plaintextJson))).toMatchObject({
      "crm.contacts": [{ name: "Nguyễn Văn A" }],
      "setting.lang": "en",
    });
    expect(within(dialog).getByTestId("recovery-code-shown").textContent).toBe(RECOVERY_CODE);
    await waitFor(() => expect(state()).toBe("On"));
    expect(within(encryptionRow()).queryByRole("button", { name: "Turn on encryption" })).toBeNull();

    // Later writes go to the encrypted file, with the log entry of the switch-over.
    await act(() => setSetting("theme", "light"));
    await flushSaves();
    expect(desktop.encMap["setting.theme"]).toBe("light");
    expect(activityLabels(desktop.encMap)).toContain("Turned on at-rest encryption");
    expect(desktop.plain.size).toBe(0);
  });

  it("cannot be dismissed until the code is acknowledged, then forgets it", async () => {
    await renderSettings(new FakeDesktop());
    const dialog = await turnOn();
    fireEvent.keyDown(document, { key: "Escape" });
    fireEvent.mouseDown(dialog.parentElement as HTMLElement);
    const done = within(dialog).getByRole("button", { name: "Done" }) as HTMLButtonElement;
    expect(done.disabled).toBe(true);
    fireEvent.click(within(dialog).getByRole("checkbox", { name: "I have saved this code" }));
    expect(done.disabled).toBe(false);
    fireEvent.click(within(dialog).getByRole("checkbox", { name: "I have saved this code" }));
    expect(done.disabled).toBe(true);
    fireEvent.click(within(dialog).getByRole("checkbox", { name: "I have saved this code" }));
    fireEvent.click(done);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.body.textContent).not.toContain(RECOVERY_CODE);
  });

  it.each([
    ["copied", true, "Copied to the clipboard.", false],
    ["refused", false, "Couldn't copy — select the code and copy it by hand.", true],
  ])("copies the code to the clipboard (%s)", async (_case, works, message, isError) => {
    const writeText = vi.fn(async () => {
      if (!works) throw new Error("denied");
    });
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    await renderSettings(new FakeDesktop());
    const dialog = await turnOn();
    fireEvent.click(within(dialog).getByRole("button", { name: "Copy" }));
    const note = await within(dialog).findByText(message);
    expect(writeText).toHaveBeenCalledWith(RECOVERY_CODE);
    expect(note.getAttribute("role")).toBe(isError ? "alert" : "status");
  });

  it("saves the recovery-code file where the user chooses, or says the save was cancelled", async () => {
    const desktop = new FakeDesktop();
    await renderSettings(desktop);
    const dialog = await turnOn();

    desktop.dialogAnswers.push(null);
    fireEvent.click(within(dialog).getByRole("button", { name: "Save to file" }));
    expect((await within(dialog).findByRole("alert")).textContent).toBe("Selection cancelled.");

    desktop.dialogAnswers.push("/home/ana/safe/code.txt");
    fireEvent.click(within(dialog).getByRole("button", { name: "Save to file" }));
    expect((await within(dialog).findByRole("status")).textContent).toBe("Saved to /home/ana/safe/code.txt");
    expect(desktop.bridge.argsOf("plugin:dialog|save")[0]).toEqual({ defaultPath: "korvane-recovery-code.txt" });
    const lines = (desktop.files.get("/home/ana/safe/code.txt") ?? "").split("\n");
    expect(lines.slice(0, 5)).toEqual([
      "Korvane — data encryption recovery code",
      "",
      "Keep this somewhere safe and private. It is the only way to open your encrypted data on another machine, or on this one if it loses its key. Brelinq does not have a copy and cannot recover it for you.",
      "",
      `Recovery code: ${RECOVERY_CODE}`,
    ]);
    expect(lines[5]).toMatch(/^Created: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    expect(lines).toHaveLength(7);

    await flushSaves();
    expect(activityLabels(desktop.encMap)).toContain("Saved the encryption recovery code to a file");
    // The one secret that opens everything: the file is readable by its owner only.
    expect([...desktop.secretFiles]).toEqual(["/home/ana/safe/code.txt"]);
    // The code went to the chosen file and nowhere else the app writes.
    expect(desktop.sentText(["write_text_file"])).not.toContain(RECOVERY_CODE);
    expect(JSON.stringify(desktop.encMap)).not.toContain(RECOVERY_CODE);
    expect(JSON.stringify(localStorage)).not.toContain(RECOVERY_CODE);
  });

  it("says why the recovery-code file was not written, and keeps the code on screen", async () => {
    const desktop = new FakeDesktop();
    desktop.bridge.fail("write_text_file", "Couldn't write file: No space left on device");
    await renderSettings(desktop);
    const dialog = await turnOn();
    desktop.dialogAnswers.push("/media/usb/code.txt");
    fireEvent.click(within(dialog).getByRole("button", { name: "Save to file" }));
    expect((await within(dialog).findByRole("alert")).textContent).toBe(
      "Couldn't save the file: Couldn't write file: No space left on device. Copy the code, or save it somewhere else.",
    );
    expect(within(dialog).getByTestId("recovery-code-shown").textContent).toBe(RECOVERY_CODE);
    await flushSaves();
    expect(activityLabels(desktop.encMap)).not.toContain("Saved the encryption recovery code to a file");
  });

  it("shows the host's refusal after its own sentence and changes nothing", async () => {
    const desktop = new FakeDesktop({ "setting.lang": "en" });
    desktop.bridge.fail("enc_enable", "encryption is already on");
    await renderSettings(desktop);
    fireEvent.click(within(encryptionRow()).getByRole("button", { name: "Turn on encryption" }));
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Turn on encryption" }));
    expect((await within(encryptionRow()).findByRole("alert")).textContent).toBe(
      "Couldn't turn on encryption — nothing was changed. encryption is already on",
    );
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(state()).toBe("Off");
    expect(desktop.plain.get("setting.lang")).toBe("en");
  });

  it("keeps the changes made while the host was encrypting", async () => {
    const desktop = new FakeDesktop({ "crm.contacts": [{ name: "A" }], "setting.theme": "dark" });
    let finish: () => void = () => undefined;
    desktop.bridge.handle("enc_enable", ({ plaintextJson }) => {
      return new Promise((resolve) => {
        finish = () => {
          desktop.encMap = JSON.parse(String(plaintextJson)) as Record<string, unknown>;
          desktop.encrypted = true;
          desktop.unlocked = true;
          desktop.plain.clear();
          resolve(RECOVERY_CODE);
        };
      });
    });
    await renderSettings(desktop);
    fireEvent.click(within(encryptionRow()).getByRole("button", { name: "Turn on encryption" }));
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Turn on encryption" }));
    await waitFor(() => expect(desktop.bridge.argsOf("enc_enable")).toHaveLength(1));
    await act(() => setSetting("theme", "light"));
    await act(() => saveValue("crm.contacts", [{ name: "A" }, { name: "B" }]));
    act(() => finish());
    await screen.findByRole("dialog", { name: "Your recovery code" });
    await flushSaves();
    expect(desktop.encMap["setting.theme"]).toBe("light");
    expect(desktop.encMap["crm.contacts"]).toEqual([{ name: "A" }, { name: "B" }]);
  });

  it.each([
    ["stayed there", ["Go to Files"]],
    ["came back before the answer", ["Go to Files", "Go to Settings"]],
  ])("shows the code in Settings when the user went elsewhere while the host worked and %s", async (_case, way) => {
    const desktop = new FakeDesktop();
    let finish: () => void = () => undefined;
    desktop.bridge.handle("enc_enable", () => new Promise((resolve) => (finish = () => resolve(RECOVERY_CODE))));
    await renderSettingsAmongViews(desktop);
    fireEvent.click(within(encryptionRow()).getByRole("button", { name: "Turn on encryption" }));
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Turn on encryption" }));
    await waitFor(() => expect(desktop.bridge.argsOf("enc_enable")).toHaveLength(1));
    for (const name of way) fireEvent.click(screen.getByRole("button", { name }));
    await settle();

    act(() => finish());
    const dialog = await screen.findByRole("dialog", { name: "Your recovery code" });
    expect(screen.getByTestId("active-view").textContent).toBe("settings");
    expect(within(dialog).getByTestId("recovery-code-shown").textContent).toBe(RECOVERY_CODE);
    fireEvent.click(within(dialog).getByRole("checkbox", { name: "I have saved this code" }));
    fireEvent.click(within(dialog).getByRole("button", { name: "Done" }));

    // Once acknowledged the code is gone for good: coming back to Settings does not show it.
    fireEvent.click(screen.getByRole("button", { name: "Go to Files" }));
    fireEvent.click(screen.getByRole("button", { name: "Go to Settings" }));
    await settle();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.body.textContent).not.toContain(RECOVERY_CODE);
  });

  it.each([
    ["cannot be opened", "plugin:store|load", "Couldn't read the store file korvane-data.json: Permission denied"],
    ["cannot be listed", "plugin:store|entries", "Couldn't read the store file korvane-data.json: Is a directory"],
  ])("refuses when the plain data file %s, with the host's reason, and never asks the host to encrypt", async (_case, command, reason) => {
    const desktop = new FakeDesktop({ "crm.contacts": [{ name: "Nguyễn Văn A" }] });
    desktop.bridge.fail(command, reason);
    await renderSettings(desktop);
    fireEvent.click(within(encryptionRow()).getByRole("button", { name: "Turn on encryption" }));
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Turn on encryption" }));
    expect((await within(encryptionRow()).findByRole("alert")).textContent).toBe(
      `Couldn't turn on encryption: your current data could not be read in full (${reason}). Nothing was changed — fix the data file first, or restore a backup.`,
    );
    expect(desktop.bridge.argsOf("enc_enable")).toEqual([]);
    expect(state()).toBe("Off");
  });

  it("says so in Vietnamese too", async () => {
    const desktop = new FakeDesktop({ "setting.lang": "vi" });
    await renderSettings(desktop);
    await waitFor(() => expect(state()).toBe("Đang tắt"));
    desktop.bridge.fail("plugin:store|entries", "Is a directory");
    fireEvent.click(within(encryptionRow()).getByRole("button", { name: "Bật mã hoá" }));
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Bật mã hoá" }));
    expect((await within(encryptionRow()).findByRole("alert")).textContent).toBe(
      "Không bật được mã hoá: không đọc được toàn bộ dữ liệu hiện tại (Is a directory). Chưa có gì thay đổi — hãy sửa tệp dữ liệu trước, hoặc khôi phục từ bản sao lưu.",
    );
    expect(desktop.bridge.argsOf("enc_enable")).toEqual([]);
  });

  it("is not offered outside the desktop app", async () => {
    await renderSettings(undefined);
    const button = within(encryptionRow()).getByRole("button", { name: "Turn on encryption" }) as HTMLButtonElement;
    expect(button.disabled).toBe(true);
    expect(button.title).toBe("Only works in the desktop app.");
  });
});

describe("unlocking a locked machine", () => {
  const lockedDesktop = () => FakeDesktop.encryptedWith({ "chat.threads": [{ id: "c_1" }] }, false);

  it("shows the locked state with the code field focused", async () => {
    await renderSettings(lockedDesktop());
    expect(state()).toBe("On — locked on this machine");
    const field = within(encryptionRow()).getByTestId("recovery-code") as HTMLInputElement;
    expect(document.activeElement).toBe(field);
    expect(field.placeholder).toBe("XXXX-XXXX-XXXX-XXXX-XXXX-XXXX");
    expect(field.getAttribute("spellcheck")).toBe("false");
    expect(field.autocomplete).toBe("off");
  });

  it.each([
    ["an empty field", "   ", "Enter your recovery code.", false],
    ["the code in lower case", RECOVERY_CODE.toLowerCase(), "that recovery code does not match this file", true],
    ["another code", "AAAA-BBBB-CCCC-DDDD-EEEE-FFFF", "that recovery code does not match this file", true],
  ])("refuses %s and keeps the field editable", async (_case, typed, message, asked) => {
    const desktop = lockedDesktop();
    await renderSettings(desktop);
    const field = within(encryptionRow()).getByTestId("recovery-code") as HTMLInputElement;
    fireEvent.change(field, { target: { value: typed } });
    fireEvent.click(within(encryptionRow()).getByRole("button", { name: "Unlock" }));
    expect((await within(encryptionRow()).findByRole("alert")).textContent).toBe(message);
    expect(field.disabled).toBe(false);
    expect(desktop.bridge.argsOf("enc_unlock_recovery")).toHaveLength(asked ? 1 : 0);
    expect(desktop.unlocked).toBe(false);
    expect(reloadPage).not.toHaveBeenCalled();
  });

  it("unlocks with the trimmed code and reloads the page", async () => {
    const desktop = lockedDesktop();
    await renderSettings(desktop);
    const field = within(encryptionRow()).getByTestId("recovery-code");
    fireEvent.change(field, { target: { value: `  ${RECOVERY_CODE} \n` } });
    fireEvent.submit(field.closest("form") as HTMLFormElement);
    expect((await within(encryptionRow()).findByRole("status")).textContent).toBe("Unlocked — reloading…");
    expect(desktop.bridge.argsOf("enc_unlock_recovery")).toEqual([{ recoveryCode: RECOVERY_CODE }]);
    await waitFor(() => expect(reloadPage).toHaveBeenCalledTimes(1));
  });

});

describe("a machine whose key does not open the file", () => {
  it.each([
    ["another valid key in the keychain", "other-key", true],
    ["key text that is not Base64", "key-not-text", true],
    ["a damaged byte in the file", "damaged", false],
  ] as const)("(%s) shows the locked state and offers the recovery code", async (_case, unreadable, codeOpens) => {
    const desktop = FakeDesktop.encryptedWith({ "chat.threads": [{ id: "c_1" }] }, true, unreadable);
    await renderSettings(desktop);
    expect(state()).toBe("On — locked on this machine");
    expect(within(encryptionRow()).queryByRole("button", { name: "Turn on encryption" })).toBeNull();
    const field = within(encryptionRow()).getByTestId("recovery-code");
    fireEvent.change(field, { target: { value: RECOVERY_CODE } });
    fireEvent.click(within(encryptionRow()).getByRole("button", { name: "Unlock" }));
    if (codeOpens) {
      expect((await within(encryptionRow()).findByRole("status")).textContent).toBe("Unlocked — reloading…");
      await waitFor(() => expect(reloadPage).toHaveBeenCalledTimes(1));
    } else {
      // The code cannot open a damaged file: the host says why, and a backup is the way out.
      expect((await within(encryptionRow()).findByRole("alert")).textContent).toBe("wrong key or the data has been tampered with");
      expect(reloadPage).not.toHaveBeenCalled();
    }
  });
});

describe("a start that set an unfinished encryption aside", () => {
  it("shows the host's sentence in the row and once as a toast; the plain data stays in charge", async () => {
    const sentence =
      "Turning on encryption did not finish, so your data stays unencrypted in korvane-data.json. The unfinished encrypted file was kept as korvane-data.enc.unfinished.";
    const desktop = new FakeDesktop({ "crm.contacts": [{ name: "A" }] });
    desktop.notice = sentence;
    const toasts: unknown[] = [];
    const onToast = (event: Event) => toasts.push((event as CustomEvent<unknown>).detail);
    window.addEventListener("korvane:toast", onToast);
    await renderSettings(desktop);
    window.removeEventListener("korvane:toast", onToast);
    expect(state()).toBe("Off");
    expect(within(encryptionRow()).getByTestId("enc-notice").textContent).toBe(sentence);
    expect(toasts).toEqual([{ body: sentence }]);
  });
});

describe("in Vietnamese", () => {
  it.each([
    ["off", new FakeDesktop({ "setting.lang": "vi" }), "Đang tắt", "Bật mã hoá"],
    ["on", FakeDesktop.encryptedWith({ "setting.lang": "vi" }, true), "Đang bật", null],
  ])("names the %s state", async (_case, desktop, pill, button) => {
    await renderSettings(desktop);
    await waitFor(() => expect(state()).toBe(pill));
    expect(within(encryptionRow()).queryByRole("button", { name: button ?? "Bật mã hoá" }) !== null).toBe(button !== null);
  });
});
