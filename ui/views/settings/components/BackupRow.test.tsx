import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { reloadPage } from "../model/reloadPage";
import { FakeDesktop, NEW_RECOVERY_CODE } from "../test/fakeDesktop";
import { activityLabels, flushSaves, renderSettings, renderSettingsAmongViews, row, useSettingsTestRun } from "../test/renderSettings";

vi.mock("../model/reloadPage", () => ({ RELOAD_DELAY_MS: 20, reloadPage: vi.fn() }));

useSettingsTestRun();
beforeEach(() => vi.mocked(reloadPage).mockClear());

const backupRow = () => row("backup");
const button = (name: string) => within(backupRow()).getByRole("button", { name }) as HTMLButtonElement;
const today = () => {
  const now = new Date();
  return `${now.getFullYear()}${String(now.getMonth() + 1).padStart(2, "0")}${String(now.getDate()).padStart(2, "0")}`;
};

const workData = { "crm.contacts": [{ name: "Trần Thị B" }], "setting.theme": "light", "notes.items": [] };

async function choosePassword(first: string, second?: string) {
  const dialog = await screen.findByRole("dialog");
  fireEvent.change(within(dialog).getByLabelText("Password"), { target: { value: first } });
  if (second !== undefined) fireEvent.change(within(dialog).getByLabelText("Confirm password"), { target: { value: second } });
  fireEvent.click(within(dialog).getAllByRole("button").at(-1) as HTMLElement);
  return dialog;
}

describe("exporting a plain backup", () => {
  it("writes the whole map as indented JSON under today's name", async () => {
    const desktop = new FakeDesktop(workData);
    await renderSettings(desktop);
    desktop.dialogAnswers.push("/home/ana/b.json");
    fireEvent.click(button("Export backup"));
    const note = await within(backupRow()).findByRole("status");
    const written = desktop.files.get("/home/ana/b.json") ?? "";
    const map = JSON.parse(written) as Record<string, unknown>;
    expect(map).toMatchObject(workData);
    expect(written).toBe(JSON.stringify(map, null, 2));
    const n = Object.keys(map).length;
    expect(note.textContent).toBe(`Backup saved (${n} items).`);
    expect(desktop.bridge.argsOf("plugin:dialog|save")).toEqual([{ defaultPath: `korvane-backup-${today()}.json` }]);
    // The export holds the whole data map: written readable by its owner only.
    expect([...desktop.secretFiles]).toEqual(["/home/ana/b.json"]);
    await waitFor(() => expect(activityLabels(desktop.persisted())[0]).toBe(`Exported backup (${n} keys) → /home/ana/b.json`));
  });

  it("says so when the save is cancelled, and writes nothing", async () => {
    const desktop = new FakeDesktop(workData);
    await renderSettings(desktop);
    fireEvent.click(button("Export backup"));
    expect((await within(backupRow()).findByRole("alert")).textContent).toBe("Selection cancelled.");
    expect(desktop.bridge.argsOf("write_text_file")).toEqual([]);
  });

  it("says the backup was not made, with the host's reason, when the file cannot be written", async () => {
    const desktop = new FakeDesktop(workData);
    desktop.bridge.fail("write_text_file", "Couldn't write file: No space left on device");
    await renderSettings(desktop);
    desktop.dialogAnswers.push("/media/usb/b.json");
    fireEvent.click(button("Export backup"));
    expect((await within(backupRow()).findByRole("alert")).textContent).toBe(
      "Could not create the backup. Couldn't write file: No space left on device",
    );
    await flushSaves();
    expect(activityLabels(desktop.persisted())).toEqual([]);
  });

  it("outside the desktop app hides the data-folder button and names browser storage", async () => {
    await renderSettings(undefined);
    expect(within(backupRow()).getByTestId("data-path").textContent).toBe("Browser localStorage (dev)");
    expect(within(backupRow()).queryByRole("button", { name: "Show data folder" })).toBeNull();
    fireEvent.click(button("Export backup"));
    expect((await within(backupRow()).findByRole("alert")).textContent).toBe(
      "The folder picker only works in the desktop app.",
    );
  });

  it("shows where the data lives and how much room it takes", async () => {
    const desktop = new FakeDesktop(workData);
    await renderSettings(desktop);
    expect(within(backupRow()).getByTestId("data-path").textContent).toBe(
      "/home/ana/.local/share/au.com.brelinq.marrowfen/korvane-data.json",
    );
    expect(within(backupRow()).getByTestId("storage-line").textContent).toMatch(
      /^Your data on this device: \d+ B in korvane-data\.json · \d+ B in the whole data folder$/,
    );
    fireEvent.click(button("Show data folder"));
    await waitFor(() =>
      expect(desktop.bridge.argsOf("plugin:opener|reveal_item_in_dir")).toEqual([
        { path: "/home/ana/.local/share/au.com.brelinq.marrowfen" },
      ]),
    );
  });
});

describe("exporting with encryption on", () => {
  const encrypted = () => FakeDesktop.encryptedWith(workData, true);

  it("shows the encryption note and asks for a password twice", async () => {
    const desktop = encrypted();
    await renderSettings(desktop);
    expect(backupRow().textContent).toContain("Encryption is on, so a backup is encrypted with a password you choose");
    fireEvent.click(button("Export backup"));
    const dialog = await screen.findByRole("dialog", { name: "Password for this backup" });
    expect(dialog.textContent).toContain("If you forget this password, this backup cannot be opened again");
  });

  it.each([
    ["an empty password", "", "", "A password is required — the backup will not be created without one."],
    ["two different entries", "tiger-lily", "tiger-lilly", "The two passwords don't match."],
  ])("refuses %s and calls nothing", async (_case, first, second, message) => {
    const desktop = encrypted();
    await renderSettings(desktop);
    fireEvent.click(button("Export backup"));
    const dialog = await choosePassword(first, second);
    expect(within(dialog).getByRole("alert").textContent).toBe(message);
    expect(desktop.bridge.argsOf("backup_encrypt")).toEqual([]);
    expect(desktop.bridge.argsOf("plugin:dialog|save")).toEqual([]);
  });

  it("encrypts the current map with the password, saves the text and never keeps the password", async () => {
    const desktop = encrypted();
    await renderSettings(desktop);
    desktop.dialogAnswers.push("/home/ana/b.kvnbak");
    fireEvent.click(button("Export backup"));
    await choosePassword("tiger-lily 42", "tiger-lily 42");
    const note = await within(backupRow()).findByRole("status");
    expect(screen.queryByRole("dialog")).toBeNull();

    const [sealed] = desktop.bridge.argsOf("backup_encrypt");
    expect(sealed.password).toBe("tiger-lily 42");
    const map = JSON.parse(String(sealed.plaintextJson)) as Record<string, unknown>;
    expect(map).toMatchObject(workData);
    const n = Object.keys(map).length;
    expect(note.textContent).toBe(`Encrypted backup saved (${n} items).`);
    expect(desktop.bridge.argsOf("plugin:dialog|save")).toEqual([{ defaultPath: `korvane-backup-${today()}.kvnbak` }]);
    expect(desktop.files.get("/home/ana/b.kvnbak")).toMatch(/^S1ZOQkFL/);

    await flushSaves();
    expect(activityLabels(desktop.encMap)[0]).toBe(`Exported ENCRYPTED backup (${n} keys) → /home/ana/b.kvnbak`);
    expect(desktop.sentText(["backup_encrypt"])).not.toContain("tiger-lily");
    expect(JSON.stringify(localStorage)).not.toContain("tiger-lily");
  });

  it("keeps the dialog open with the host's reason when encrypting fails", async () => {
    const desktop = encrypted();
    desktop.bridge.fail("backup_encrypt", "key derivation failed: out of memory");
    await renderSettings(desktop);
    fireEvent.click(button("Export backup"));
    const dialog = await choosePassword("pw", "pw");
    expect((await within(dialog).findByRole("alert")).textContent).toBe(
      "Could not create the backup. key derivation failed: out of memory",
    );
    expect(screen.getByRole("dialog")).toBe(dialog);
  });
});

describe("exporting with encryption on to a file that cannot be written", () => {
  it("keeps the dialog open with the host's reason and logs nothing", async () => {
    const desktop = FakeDesktop.encryptedWith(workData, true);
    desktop.bridge.fail("write_text_file", "Couldn't write file: No space left on device");
    await renderSettings(desktop);
    desktop.dialogAnswers.push("/media/usb/b.kvnbak");
    fireEvent.click(button("Export backup"));
    const dialog = await choosePassword("lotus 2026", "lotus 2026");
    expect((await within(dialog).findByRole("alert")).textContent).toBe(
      "Could not create the backup. Couldn't write file: No space left on device",
    );
    expect(screen.getByRole("dialog")).toBe(dialog);
    expect(within(backupRow()).queryByRole("status")).toBeNull();
    await flushSaves();
    expect(activityLabels(desktop.encMap)).toEqual([]);
  });
});

describe("restoring", () => {
  const restoreFrom = async (desktop: FakeDesktop, path: string, content: string) => {
    desktop.files.set(path, content);
    desktop.dialogAnswers.push(path);
    fireEvent.click(button("Restore…"));
  };

  it("asks for a file of the backup kinds and reads all of it", async () => {
    const desktop = new FakeDesktop();
    await renderSettings(desktop);
    await restoreFrom(desktop, "/b/x.json", "{}");
    await within(backupRow()).findByTestId("restore-confirm");
    expect(desktop.bridge.argsOf("plugin:dialog|open")[0]).toEqual({
      directory: false,
      multiple: false,
      filters: [{ name: "Korvane backup", extensions: ["json", "kvnbak", "txt"] }],
    });
    expect(desktop.bridge.argsOf("read_text_file")[0]).toEqual({ path: "/b/x.json", maxBytes: Number.MAX_SAFE_INTEGER });
  });

  it.each([
    ["a JSON array", "[1, 2, 3]"],
    ["JSON null", "null"],
    ["a number", "7"],
    ["text that is not JSON", "hello"],
  ])("refuses %s as not a valid backup", async (_case, content) => {
    const desktop = new FakeDesktop({ "crm.contacts": [] });
    await renderSettings(desktop);
    await restoreFrom(desktop, "/b/bad.json", content);
    expect((await within(backupRow()).findByRole("alert")).textContent).toBe("That file is not a valid backup.");
    expect(within(backupRow()).queryByTestId("restore-confirm")).toBeNull();
  });

  it("refuses a file it cannot read", async () => {
    const desktop = new FakeDesktop();
    await renderSettings(desktop);
    desktop.dialogAnswers.push("/gone.json");
    fireEvent.click(button("Restore…"));
    expect((await within(backupRow()).findByRole("alert")).textContent).toBe("That file is not a valid backup.");
  });

  it("replaces the whole map after the confirmation, logs it and reloads", async () => {
    const desktop = new FakeDesktop({ "crm.contacts": [{ name: "now" }], "setting.theme": "dark" });
    await renderSettings(desktop);
    const backup = { "crm.contacts": [{ name: "then" }], "chat.threads": [], "setting.lang": "vi" };
    await restoreFrom(desktop, "/home/ana/old backup.json", JSON.stringify(backup, null, 2));
    const confirm = await within(backupRow()).findByTestId("restore-confirm");
    expect(confirm.textContent).toContain(
      "Replace ALL current local data with “old backup.json” (3 items)? This overwrites what is on this machine now.",
    );
    fireEvent.click(within(confirm).getByRole("button", { name: "Overwrite & restore" }));
    expect((await within(backupRow()).findByRole("status")).textContent).toBe("Restored — reloading…");
    await waitFor(() => expect(reloadPage).toHaveBeenCalledTimes(1));
    const { ["settings.cache.log"]: log, ...rest } = desktop.persisted();
    expect(rest).toEqual(backup);
    expect(activityLabels({ "settings.cache.log": log })).toEqual(["Restored backup (3 keys) from old backup.json"]);
  });

  it("leaves everything as it was when the confirmation is cancelled", async () => {
    const desktop = new FakeDesktop({ "crm.contacts": [{ name: "now" }] });
    await renderSettings(desktop);
    await restoreFrom(desktop, "/b.json", JSON.stringify({ x: 1 }));
    const confirm = await within(backupRow()).findByTestId("restore-confirm");
    fireEvent.click(within(confirm).getByRole("button", { name: "Cancel" }));
    expect(within(backupRow()).queryByTestId("restore-confirm")).toBeNull();
    expect(desktop.persisted()["crm.contacts"]).toEqual([{ name: "now" }]);
    expect(reloadPage).not.toHaveBeenCalled();
  });

  it("restores a backup of several megabytes completely", async () => {
    const desktop = new FakeDesktop();
    await renderSettings(desktop);
    const contacts = Array.from({ length: 20_000 }, (_, index) => ({ id: `ct_${index}`, note: "x".repeat(200) }));
    const backup = { "crm.contacts": contacts, "setting.lang": "en" };
    const text = JSON.stringify(backup);
    expect(text.length).toBeGreaterThan(4_000_000);
    await restoreFrom(desktop, "/big.json", text);
    fireEvent.click(await within(backupRow()).findByRole("button", { name: "Overwrite & restore" }));
    await waitFor(() => expect(reloadPage).toHaveBeenCalled());
    expect(desktop.persisted()["crm.contacts"]).toEqual(contacts);
  });

  it("treats a .txt file that begins with the backup magic as encrypted", async () => {
    const desktop = FakeDesktop.encryptedWith({ "crm.contacts": [{ name: "now" }] }, true);
    const sealed = String(
      await desktop.bridge.invoke("backup_encrypt", { plaintextJson: JSON.stringify({ "crm.contacts": [{ name: "then" }] }), password: "pw" }),
    );
    await renderSettings(desktop);
    await restoreFrom(desktop, "/home/ana/renamed.txt", `\n${sealed}\n`);
    const dialog = await screen.findByRole("dialog", { name: "Password for this backup file" });
    expect(within(dialog).queryByLabelText("Confirm password")).toBeNull();

    // A wrong password leaves the dialog open and the data as it was.
    await choosePassword("nope");
    expect((await within(dialog).findByRole("alert")).textContent).toBe(
      "Couldn't open the backup — wrong password, or the file is damaged. Nothing on this machine has changed.",
    );
    await flushSaves();
    expect(desktop.encMap["crm.contacts"]).toEqual([{ name: "now" }]);

    fireEvent.change(within(dialog).getByLabelText("Password"), { target: { value: "pw" } });
    fireEvent.keyDown(within(dialog).getByLabelText("Password"), { key: "Enter" });
    const confirm = await within(backupRow()).findByTestId("restore-confirm");
    expect(desktop.bridge.argsOf("backup_decrypt").at(-1)).toEqual({ blobB64: sealed, password: "pw" });
    expect(confirm.textContent).toContain("“renamed.txt” (1 items)");
    fireEvent.click(within(confirm).getByRole("button", { name: "Overwrite & restore" }));
    await waitFor(() => expect(reloadPage).toHaveBeenCalled());
    expect(desktop.encMap["crm.contacts"]).toEqual([{ name: "then" }]);
  });

  it.each([
    ["no key on this machine", false, null],
    ["another key in the keychain", true, "other-key"],
    ["key text that is not a key", true, "key-not-text"],
    ["a damaged byte in the file", true, "damaged"],
  ] as const)(
    "while locked (%s) replaces the unreadable file after the confirmation, under a new recovery code",
    async (_case, unlocked, unreadable) => {
      const desktop = FakeDesktop.encryptedWith({ "crm.contacts": [{ name: "unreadable" }] }, unlocked, unreadable);
      await renderSettings(desktop);
      await restoreFrom(desktop, "/b.json", JSON.stringify({ "crm.contacts": [{ name: "from backup" }] }));
      const confirm = await within(backupRow()).findByTestId("restore-confirm");
      expect(confirm.textContent).toContain("The data on this machine cannot be read.");
      expect(desktop.bridge.argsOf("enc_replace_unreadable")).toEqual([]);
      fireEvent.click(within(confirm).getByRole("button", { name: "Overwrite & restore" }));

      const dialog = await screen.findByRole("dialog", { name: "Your recovery code" });
      expect(within(dialog).getByTestId("recovery-code-shown").textContent).toBe(NEW_RECOVERY_CODE);
      expect(desktop.setAside).toEqual([{ "crm.contacts": [{ name: "unreadable" }] }]);
      expect(reloadPage).not.toHaveBeenCalled();
      fireEvent.click(within(dialog).getByRole("checkbox", { name: "I have saved this code" }));
      fireEvent.click(within(dialog).getByRole("button", { name: "Done" }));
      await waitFor(() => expect(reloadPage).toHaveBeenCalledTimes(1));
      await flushSaves();
      expect(desktop.encMap["crm.contacts"]).toEqual([{ name: "from backup" }]);
      expect(activityLabels(desktop.encMap)).toEqual(["Restored backup (1 keys) from b.json"]);
    },
  );

  it("while locked, comes back to Settings with the new code when the user went elsewhere while the host worked", async () => {
    const desktop = FakeDesktop.encryptedWith({ "crm.contacts": [{ name: "unreadable" }] }, false);
    let finish: () => void = () => undefined;
    desktop.bridge.handle("enc_replace_unreadable", () => new Promise((resolve) => (finish = () => resolve(NEW_RECOVERY_CODE))));
    await renderSettingsAmongViews(desktop);
    await restoreFrom(desktop, "/b.json", JSON.stringify({ "crm.contacts": [{ name: "from backup" }] }));
    fireEvent.click(within(await within(backupRow()).findByTestId("restore-confirm")).getByRole("button", { name: "Overwrite & restore" }));
    await waitFor(() => expect(desktop.bridge.argsOf("enc_replace_unreadable")).toHaveLength(1));
    fireEvent.click(screen.getByRole("button", { name: "Go to Files" }));
    expect(document.querySelector("[data-row=backup]")).toBeNull();

    act(() => finish());
    const dialog = await screen.findByRole("dialog", { name: "Your recovery code" });
    expect(screen.getByTestId("active-view").textContent).toBe("settings");
    expect(within(dialog).getByTestId("recovery-code-shown").textContent).toBe(NEW_RECOVERY_CODE);
    fireEvent.click(within(dialog).getByRole("checkbox", { name: "I have saved this code" }));
    fireEvent.click(within(dialog).getByRole("button", { name: "Done" }));
    await waitFor(() => expect(reloadPage).toHaveBeenCalledTimes(1));
  });

  it("while locked, Cancel keeps the unreadable file", async () => {
    const desktop = FakeDesktop.encryptedWith({ "crm.contacts": [{ name: "kept" }] }, false);
    await renderSettings(desktop);
    await restoreFrom(desktop, "/b.json", JSON.stringify({ x: 1 }));
    fireEvent.click(await within(backupRow()).findByRole("button", { name: "Cancel" }));
    expect(desktop.bridge.argsOf("enc_replace_unreadable")).toEqual([]);
    expect(desktop.encMap).toEqual({ "crm.contacts": [{ name: "kept" }] });
    expect(reloadPage).not.toHaveBeenCalled();
  });
});

describe("exporting while the data is locked", () => {
  it.each([
    ["no key on this machine", false, null],
    ["a damaged file", true, "damaged"],
  ] as const)("is refused (%s) and writes no file", async (_case, unlocked, unreadable) => {
    const desktop = FakeDesktop.encryptedWith({ "crm.contacts": [{ name: "unreadable" }] }, unlocked, unreadable);
    await renderSettings(desktop);
    desktop.dialogAnswers.push("/home/ana/b.kvnbak");
    fireEvent.click(button("Export backup"));
    expect((await within(backupRow()).findByRole("alert")).textContent).toBe(
      "Data is locked — unlock it first to make a backup.",
    );
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(desktop.bridge.argsOf("plugin:dialog|save")).toEqual([]);
    expect(desktop.bridge.argsOf("backup_encrypt")).toEqual([]);
    expect(desktop.files.size).toBe(0);
  });
});

describe("backup passwords and backups from elsewhere", () => {
  const WRONG = "Couldn't open the backup — wrong password, or the file is damaged. Nothing on this machine has changed.";

  it.each([" ", "   \t "])("refuses a new backup's password of white space only (%j)", async (blank) => {
    const desktop = FakeDesktop.encryptedWith(workData, true);
    await renderSettings(desktop);
    fireEvent.click(button("Export backup"));
    const dialog = await choosePassword(blank, blank);
    expect(within(dialog).getByRole("alert").textContent).toBe(
      "A password can't be only spaces — choose one with letters, digits or symbols.",
    );
    expect(desktop.bridge.argsOf("backup_encrypt")).toEqual([]);
  });

  it("writes an encrypted backup readable by its owner only", async () => {
    const desktop = FakeDesktop.encryptedWith(workData, true);
    await renderSettings(desktop);
    desktop.dialogAnswers.push("/home/ana/b.kvnbak");
    fireEvent.click(button("Export backup"));
    await choosePassword("lotus 2026", "lotus 2026");
    await within(backupRow()).findByRole("status");
    expect([...desktop.secretFiles]).toEqual(["/home/ana/b.kvnbak"]);
  });

  it.each([
    ["a newer version", "unsupported backup version 2", `${WRONG} unsupported backup version 2`],
    ["text that is not Base64", "this file is not an Korvane encrypted backup", `${WRONG} this file is not an Korvane encrypted backup`],
    ["a wrong password or a damaged file", "wrong password for this backup", WRONG],
  ])("says a backup that does not open (%s) may have the wrong password or be damaged, and why", async (_case, hostSays, shown) => {
    const desktop = FakeDesktop.encryptedWith({ "crm.contacts": [{ name: "now" }] }, true);
    desktop.bridge.fail("backup_decrypt", hostSays);
    await renderSettings(desktop);
    desktop.files.set("/b.kvnbak", `${btoa("KVNBAK")}AAAA`);
    desktop.dialogAnswers.push("/b.kvnbak");
    fireEvent.click(button("Restore…"));
    const dialog = await choosePassword("pw");
    expect((await within(dialog).findByRole("alert")).textContent).toBe(shown);
    await flushSaves();
    expect(desktop.encMap["crm.contacts"]).toEqual([{ name: "now" }]);
    expect(within(backupRow()).queryByTestId("restore-confirm")).toBeNull();
  });
});
