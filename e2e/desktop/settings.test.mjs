// The Settings view on the real binary with the real keychain: turning encryption on and the
// one-time recovery code, a machine that loses its key and is unlocked with the code,
// password-protected backup and restore, and a plain restore of several megabytes. File dialogs
// are answered through the automation seam. With KORVANE_SHOTS=<folder> it leaves screenshots there.

import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, describe, it } from "node:test";
import { removeHome, saveShot, shutDown } from "../lib/appHome.mjs";
import { Desktop } from "../lib/desktop.mjs";

const dataDir = (home) => join(home, ".local/share/au.com.brelinq.marrowfen");
const plainFile = (home) => join(dataDir(home), "korvane-data.json");
const encFile = (home) => join(dataDir(home), "korvane-data.enc");

/** A home whose first-start overlays were already dealt with, holding `data` in the plain file. */
function seedHome(data) {
  const home = mkdtempSync(join(tmpdir(), "korvane-settings-"));
  mkdirSync(dirname(plainFile(home)), { recursive: true });
  writeFileSync(plainFile(home), JSON.stringify({ "setting.tour.seen": true, "setting.token.autoDaily": false, ...data }));
  return home;
}

/** Closes the window first: deleting the session alone sometimes leaves the program running. */
/** The Settings view as a user works it. */
class SettingsPage {
  constructor(app) {
    this.app = app;
  }

  async open() {
    await this.app.waitFor("document.querySelector('.rail [data-view=settings]')");
    // Clicked from inside the page: a relaunched window may not take the driver's pointer at once.
    await this.app.session.execute(`document.querySelector('.rail [data-view="settings"]').click(); return true;`);
    try {
      await this.app.waitFor("document.querySelector('[data-active-view=settings] [data-row=encryption]')");
    } catch (error) {
      const shown = await this.app.session
        .execute(`return document.body.innerHTML.slice(0, 400);`)
        .catch((reason) => `(no answer: ${reason.message})`);
      throw new Error(`${error.message}; the page shows: ${shown}; driver: ${this.app.driverLog().slice(-1500)}`);
    }
  }

  /** Clicks the button whose text is `label` inside `scope` (a CSS selector). */
  async press(scope, label) {
    const clicked = await this.app.session.execute(
      `const button = Array.from(document.querySelectorAll(arguments[0] + " button")).find((b) => b.textContent.trim() === arguments[1]);
       if (!button || button.disabled) return false;
       button.click();
       return true;`,
      [scope, label],
    );
    assert.ok(clicked, `no enabled button "${label}" in ${scope}`);
  }


  /** Marks the current page so that `waitForReload` can tell when a new one has loaded. */
  async markPage() {
    await this.app.session.execute(`window.__settingsTestMark = true; return true;`);
  }

  /** Waits for the new page and comes back to Settings if the restored data remembers another view. */
  async waitForReload() {
    await this.app.waitFor("!window.__settingsTestMark && document.querySelector('[data-active-view]')", 20000);
    await new Promise((r) => setTimeout(r, 300));
    const onSettings = await this.app.session.execute(`return !!document.querySelector("[data-active-view=settings]");`);
    if (!onSettings) await this.open();
    await this.app.waitFor("document.querySelector('[data-row=encryption] [data-testid=enc-state]')");
  }

  text(css) {
    return this.app.session.execute(`return document.querySelector(arguments[0])?.textContent ?? null;`, [css]);
  }

  async waitForText(css, expected, timeoutMs = 15000) {
    await this.app.waitFor(
      `(document.querySelector(${JSON.stringify(css)})?.textContent ?? "").includes(${JSON.stringify(expected)})`,
      timeoutMs,
    );
  }

  async answerDialog(answer) {
    const queued = await this.app.invoke("automation:dialog_answer", { answer });
    assert.equal(queued.ok, true, queued.error);
  }

  async scrollTo(css) {
    await this.app.session.execute(`document.querySelector(arguments[0])?.scrollIntoView({ block: "start" }); return true;`, [css]);
  }

  shot(name) {
    return saveShot(this.app, name);
  }

  /** The data map the host holds now (encrypted file, through the key in the keychain). */
  async encryptedMap() {
    const loaded = await this.app.invoke("enc_load", {});
    assert.equal(loaded.ok, true, loaded.error);
    return JSON.parse(loaded.value);
  }
}

async function launch(home) {
  const app = await Desktop.launch({ home });
  const page = new SettingsPage(app);
  await page.open();
  return { app, page };
}

const contacts = [
  { id: "ct_1", name: "Nguyễn Văn A", company: "Cà phê Sáng" },
  { id: "ct_2", name: "Trần Thị B", company: "Nhà sách Gió" },
];

describe("encryption and backups in Settings", () => {
  const home = seedHome({ "crm.contacts": contacts, "setting.notify.dnd": false });
  const out = join(home, "out");
  mkdirSync(out);
  let app;
  let page;
  let code;

  before(async () => {
    ({ app, page } = await launch(home));
    // A key left in this keyring by another test would change what the app finds.
    await app.invoke("keychain_delete", { key: "data-key" });
  });
  after(async () => {
    if (app) {
      await app.invoke("keychain_delete", { key: "data-key" }).catch(() => undefined);
      await shutDown(app);
    }
    await removeHome(home);
  });

  it("shows the page", async () => {
    await page.waitForText("[data-row=encryption] [data-testid=enc-state]", "Off");
    await page.shot("view-en");
    await page.scrollTo("[data-section=backup]");
    await page.shot("view-en-backup");
  });

  it("turns encryption on, shows the recovery code once and keeps saving to the encrypted file", async () => {
    await page.scrollTo("[data-section=security]");
    await page.press("[data-row=encryption]", "Turn on encryption");
    await app.waitFor("document.querySelector('[role=dialog]')");
    await page.shot("enc-confirm-en");
    await page.press("[role=dialog]", "Turn on encryption");
    await app.waitFor("document.querySelector('[data-testid=recovery-code-shown]')", 30000);
    code = await page.text("[data-testid=recovery-code-shown]");
    assert.match(code, /^[A-Z0-9]{4}(-[A-Z0-9]{4}){5}$/);
    await page.shot("recovery-code-en");

    // The search palette's Ctrl+K stays shut over the dialog: a view chosen there would take the code away.
    const ctrl = "\uE009";
    await app.session.command("POST", "/actions", {
      actions: [{ type: "key", id: "keyboard", actions: [{ type: "keyDown", value: ctrl }, { type: "keyDown", value: "k" }, { type: "keyUp", value: "k" }, { type: "keyUp", value: ctrl }] }],
    });
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await app.session.execute(`return !!document.querySelector("[data-testid=search-palette]");`), false, "the search palette opened over the code");
    assert.equal(await page.text("[data-testid=recovery-code-shown]"), code);

    assert.equal(existsSync(plainFile(home)), false, "the plain data file is still there");
    assert.ok(existsSync(encFile(home)), "no encrypted data file");
    assert.ok(!readFileSync(encFile(home)).includes("Nguyễn"), "the encrypted file holds plaintext");

    // Saved through the save dialog: the code goes to the chosen file.
    const codeFile = join(out, "code.txt");
    await page.answerDialog(codeFile);
    await page.press("[role=dialog]", "Save to file");
    await page.waitForText("[role=dialog]", `Saved to ${codeFile}`);
    const lines = readFileSync(codeFile, "utf8").split("\n");
    assert.equal(lines[4], `Recovery code: ${code}`);
    // The one secret that opens everything is readable by its owner only.
    assert.equal(statSync(codeFile).mode & 0o777, 0o600);
    assert.match(lines[5], /^Created: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);

    await page.press("[role=dialog]", "Done").then(
      () => assert.fail("Done worked before the acknowledgement"),
      () => undefined,
    );
    await app.session.execute(`document.querySelector("[role=dialog] input[type=checkbox]").click(); return true;`);
    await page.press("[role=dialog]", "Done");
    await app.waitFor("!document.querySelector('[role=dialog]')");
    await page.waitForText("[data-row=encryption] [data-testid=enc-state]", "On");
    assert.equal(await app.session.execute(`return document.body.textContent.includes(arguments[0]);`, [code]), false);

    // The app keeps working and saving: a switch lands in the encrypted file.
    await app.session.execute(`document.querySelector('[data-setting="notify.dnd"]').click(); return true;`);
    const end = Date.now() + 5000;
    let map;
    do {
      await new Promise((r) => setTimeout(r, 200));
      map = await page.encryptedMap();
    } while (map["setting.notify.dnd"] !== true && Date.now() < end);
    assert.equal(map["setting.notify.dnd"], true);
    assert.deepEqual(map["crm.contacts"], contacts);
    assert.ok(map["settings.cache.log"].some((entry) => entry.label === "Turned on at-rest encryption"));
    assert.ok(!JSON.stringify(map).includes(code), "the recovery code reached the data map");
    assert.equal(existsSync(plainFile(home)), false);
  });

  it("after losing its key the machine is locked, refuses edits, and unlocks with the code", async () => {
    const deleted = await app.invoke("keychain_delete", { key: "data-key" });
    assert.equal(deleted.ok, true, deleted.error);
    await shutDown(app);
    app = await Desktop.launch({ home });
    page = new SettingsPage(app);

    // The run starts on Files with the banner; its Unlock leads to the code field in Settings.
    await app.waitFor("document.querySelector('.locked-banner') && document.querySelector('[data-active-view=files]')");
    // A locked run reads every setting as its default, so the first-start tour and the daily
    // claim's sign-in invitation open over the page; put them away as a user would.
    for (let round = 0; round < 10; round++) {
      await app.session.execute(
        `document.querySelector(".signin-card .kit-dialog__close")?.click();
         Array.from(document.querySelectorAll("button")).find((b) => b.textContent.trim() === "Skip")?.click();
         return true;`,
      );
      await new Promise((r) => setTimeout(r, 200));
    }
    // Clicked from inside the page: a toast may cover the banner's corner.
    await app.session.execute(`document.querySelector(".locked-banner__action").click(); return true;`);
    await app.waitFor("document.activeElement?.dataset.testid === 'recovery-code'");
    await page.waitForText("[data-row=encryption] [data-testid=enc-state]", "On — locked on this machine");
    await page.shot("locked-en");

    // An edit while locked: shown, but nothing is written.
    const before = readFileSync(encFile(home));
    await app.session.execute(`document.querySelector('[data-setting="notify.aiDone"]').click(); return true;`);
    await new Promise((r) => setTimeout(r, 800));
    assert.ok(readFileSync(encFile(home)).equals(before), "the encrypted file changed while locked");
    assert.equal(existsSync(plainFile(home)), false, "a locked run wrote a plain data file");

    await app.fill("[data-testid=recovery-code]", code.toLowerCase());
    await page.press("[data-row=encryption]", "Unlock");
    await page.waitForText("[data-row=encryption] [role=alert]", "that recovery code does not match this file", 30000);
    assert.deepEqual((await app.invoke("enc_status", {})).value, { encrypted: true, unlocked: false });

    await app.fill("[data-testid=recovery-code]", `  ${code}  `);
    await page.markPage();
    await page.press("[data-row=encryption]", "Unlock");
    await page.waitForText("[data-row=encryption]", "Unlocked — reloading…", 30000);
    // The page reloads and opens the encrypted data again.
    await page.waitForReload();
    await page.waitForText("[data-row=encryption] [data-testid=enc-state]", "On");
    assert.equal(await app.session.execute(`return !!document.querySelector('.locked-banner');`), false);
    const map = await page.encryptedMap();
    assert.deepEqual(map["crm.contacts"], contacts);
    assert.equal(map["setting.notify.dnd"], true);
  });

  it("exports a password-protected backup and restores it with the password only", async () => {
    const backupFile = join(out, "backup.kvnbak");
    await page.scrollTo("[data-section=backup]");
    await page.press("[data-row=backup]", "Export backup");
    await app.waitFor("document.querySelector('[role=dialog] input[type=password]')");
    await app.fill("[role=dialog] input[aria-label='Password']", "lotus 2026");
    await app.fill("[role=dialog] input[aria-label='Confirm password']", "lotus 2026");
    await page.shot("backup-password-en");
    await page.answerDialog(backupFile);
    await page.press("[role=dialog]", "Create backup");
    await page.waitForText("[data-row=backup] [role=status]", "Encrypted backup saved", 30000);
    const sealed = readFileSync(backupFile, "utf8");
    assert.ok(sealed.startsWith("S1ZOQkFL"), "the backup is not the encrypted format");
    assert.equal(statSync(backupFile).mode & 0o777, 0o600);
    assert.ok(!sealed.includes("Nguyễn"));

    // Change data after the backup.
    await app.session.execute(`document.querySelector('[data-setting="notify.dnd"]').click(); return true;`);
    const end = Date.now() + 5000;
    while ((await page.encryptedMap())["setting.notify.dnd"] !== false && Date.now() < end) {
      await new Promise((r) => setTimeout(r, 200));
    }
    const changed = await page.encryptedMap();
    assert.equal(changed["setting.notify.dnd"], false);

    // A wrong password changes nothing.
    await page.answerDialog(backupFile);
    await page.press("[data-row=backup]", "Restore…");
    await app.waitFor("document.querySelector('[role=dialog] input[type=password]')");
    await app.fill("[role=dialog] input[aria-label='Password']", "lotus 2025");
    await page.press("[role=dialog]", "Open backup");
    await page.waitForText("[role=dialog] [role=alert]", "Couldn't open the backup — wrong password", 30000);
    assert.deepEqual(await page.encryptedMap(), changed);

    await app.fill("[role=dialog] input[aria-label='Password']", "lotus 2026");
    await page.press("[role=dialog]", "Open backup");
    await page.waitForText("[data-testid=restore-confirm]", "“backup.kvnbak”", 30000);
    await page.markPage();
    await page.press("[data-testid=restore-confirm]", "Overwrite & restore");
    await page.waitForText("[data-row=backup]", "Restored — reloading…");
    await page.waitForReload();
    const restored = await page.encryptedMap();
    assert.equal(restored["setting.notify.dnd"], true);
    assert.deepEqual(restored["crm.contacts"], contacts);
    assert.match(restored["settings.cache.log"][0].label, /^Restored backup \(\d+ keys\) from backup\.kvnbak$/);
    assert.ok(!JSON.stringify(restored).includes("lotus"), "the password reached the data map");
  });
});

describe("plain restore in Settings", () => {
  const home = seedHome({ "crm.contacts": contacts });
  let app;
  let page;

  before(async () => {
    ({ app, page } = await launch(home));
    await app.invoke("keychain_delete", { key: "data-key" });
  });
  after(async () => {
    if (app) {
      await app.invoke("keychain_delete", { key: "data-key" }).catch(() => undefined);
      await shutDown(app);
    }
    await removeHome(home);
  });

  it("restores a plain JSON export of several megabytes completely", async () => {
    const big = {
      "setting.tour.seen": true,
      "setting.token.autoDaily": false,
      "crm.contacts": Array.from({ length: 25_000 }, (_, index) => ({
        id: `ct_${index}`,
        name: `Khách hàng ${index}`,
        notes: "Gọi lại vào thứ Hai để chốt đơn hàng. ".repeat(4),
      })),
      "notes.items": [{ id: "n_1", text: "ghi chú" }],
    };
    const file = join(home, "korvane-backup-big.json");
    writeFileSync(file, JSON.stringify(big, null, 2));
    assert.ok(statSync(file).size > 5_000_000, "the backup is not several megabytes");

    await page.scrollTo("[data-section=backup]");
    await page.answerDialog(file);
    await page.press("[data-row=backup]", "Restore…");
    await page.waitForText("[data-testid=restore-confirm]", "(4 items)", 30000);
    await page.markPage();
    await page.press("[data-testid=restore-confirm]", "Overwrite & restore");
    await page.waitForText("[data-row=backup]", "Restored — reloading…", 30000);
    await page.waitForReload();

    const stored = JSON.parse(readFileSync(plainFile(home), "utf8"));
    assert.deepEqual(stored["crm.contacts"], big["crm.contacts"]);
    assert.deepEqual(stored["notes.items"], big["notes.items"]);
    assert.equal(stored["settings.cache.log"][0].label, "Restored backup (4 keys) from korvane-backup-big.json");
  });

  it("shows the view and the encryption dialogs in Vietnamese", async () => {
    await app.session.execute(`document.querySelector('[data-row=lang] [data-value=vi]').click(); return true;`);
    await page.waitForText("[data-active-view=settings] h1", "Cài đặt");
    await app.session.execute(`document.querySelector(".view").scrollTop = 0; return true;`);
    await page.shot("view-vi");
    await page.scrollTo("[data-section=security]");
    await page.press("[data-row=encryption]", "Bật mã hoá");
    await app.waitFor("document.querySelector('[role=dialog]')");
    await page.shot("enc-confirm-vi");
    await page.press("[role=dialog]", "Bật mã hoá");
    await app.waitFor("document.querySelector('[data-testid=recovery-code-shown]')", 30000);
    await page.shot("recovery-code-vi");
    assert.equal(existsSync(plainFile(home)), false);
    const map = await page.encryptedMap();
    assert.equal(map["crm.contacts"].length, 25_000);
  });
});
