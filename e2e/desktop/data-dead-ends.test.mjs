// The data map's dead ends as the user meets them in the window, on the real binary with the real
// keychain: a plain data file that cannot be read, an encrypted file this machine's key does not
// open, and a disk that is full. Each ends with the user's data kept and the user told.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import {
  chmodSync,
  closeSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  openSync,
  readdirSync,
  readFileSync,
  rmSync,
  statSync,
  writeFileSync,
  writeSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { removeHome, shutDown, windowGone } from "../lib/appHome.mjs";
import { Desktop } from "../lib/desktop.mjs";

const dataDir = (home) => join(home, ".local/share/au.com.brelinq.marrowfen");
const plainFile = (home) => join(dataDir(home), "korvane-data.json");
const encFile = (home) => join(dataDir(home), "korvane-data.enc");
/** Settings that keep the first-start overlays (tour, daily claim) off the page. */
const QUIET = { "setting.tour.seen": true, "setting.token.autoDaily": false };
const contacts = [{ id: "ct_1", name: "Nguyễn Văn A" }];

function newHome(prefix) {
  const home = mkdtempSync(join(tmpdir(), `korvane-${prefix}-`));
  mkdirSync(dataDir(home), { recursive: true });
  return home;
}

/** Puts the first-start overlays away as a user would (a run that cannot read settings shows them). */
async function dismissOverlays(app) {
  for (let round = 0; round < 8; round++) {
    await app.session.execute(
      `document.querySelector(".signin-card .kit-dialog__close")?.click();
       Array.from(document.querySelectorAll("button")).find((b) => b.textContent.trim() === "Skip")?.click();
       return true;`,
    );
    await new Promise((r) => setTimeout(r, 150));
  }
}

async function openSettings(app) {
  await app.waitFor("document.querySelector('.rail [data-view=settings]')");
  await app.session.execute(`document.querySelector('.rail [data-view="settings"]').click(); return true;`);
  await app.waitFor("document.querySelector('[data-active-view=settings] [data-row=encryption] [data-testid=enc-state]')");
}

/** Clicks the enabled button whose text is `label` inside `scope`. */
async function press(app, scope, label) {
  const clicked = await app.session.execute(
    `const button = Array.from(document.querySelectorAll(arguments[0] + " button")).find((b) => b.textContent.trim() === arguments[1]);
     if (!button || button.disabled) return false;
     button.click();
     return true;`,
    [scope, label],
  );
  assert.ok(clicked, `no enabled button "${label}" in ${scope}`);
}

function waitForText(app, css, expected, timeoutMs = 15000) {
  return app.waitFor(
    `(document.querySelector(${JSON.stringify(css)})?.textContent ?? "").includes(${JSON.stringify(expected)})`,
    timeoutMs,
  );
}

const text = (app, css) => app.session.execute(`return document.querySelector(arguments[0])?.textContent ?? null;`, [css]);

async function answerDialog(app, answer) {
  const queued = await app.invoke("automation:dialog_answer", { answer });
  assert.equal(queued.ok, true, queued.error);
}

/** Turns encryption on for `map` through the host of a new run; answers the code and the run. */
async function encryptHome(home, map) {
  const app = await Desktop.launch({ home });
  try {
    await app.invoke("keychain_delete", { key: "data-key" });
    const enabled = await app.invoke("enc_enable", { plaintextJson: JSON.stringify(map) });
    assert.equal(enabled.ok, true, enabled.error);
    return { code: enabled.value, app };
  } catch (error) {
    await shutDown(app);
    throw error;
  }
}

describe("a plain data file that cannot be read, in Settings", () => {
  let home;
  let app;
  before(async () => {
    home = newHome("unreadable");
    // Reading fails as it does for a file another user owns: here the name is taken by a folder,
    // which stops root too.
    mkdirSync(plainFile(home));
    writeFileSync(join(plainFile(home), "inside"), JSON.stringify(contacts));
    app = await Desktop.launch({ home });
    await app.invoke("keychain_delete", { key: "data-key" });
  });
  after(async () => {
    if (app) await shutDown(app);
    await removeHome(home);
  });

  it("refuses to turn encryption on, says why, and shows that nothing can be saved", async () => {
    await app.waitFor("document.querySelector('.rail [data-view=settings]')");
    await dismissOverlays(app);
    await openSettings(app);
    await waitForText(app, "[data-row=encryption] [data-testid=enc-state]", "Off");
    await press(app, "[data-row=encryption]", "Turn on encryption");
    await app.waitFor("document.querySelector('[role=dialog]')");
    await press(app, "[role=dialog]", "Turn on encryption");
    await waitForText(app, "[data-row=encryption] [role=alert]", "your current data could not be read in full", 30000);
    const shown = await text(app, "[data-row=encryption] [role=alert]");
    assert.match(
      shown,
      /^Couldn't turn on encryption: your current data could not be read in full \(Couldn't read the store file .*korvane-data\.json: Is a directory\)\./,
    );

    assert.equal(existsSync(encFile(home)), false, "an encrypted file was written");
    assert.ok(statSync(plainFile(home)).isDirectory());
    assert.equal(readFileSync(join(plainFile(home), "inside"), "utf8"), JSON.stringify(contacts));
    assert.equal((await app.invoke("enc_status", {})).value.encrypted, false);

    // Changes cannot reach the file either: the status bar says so, with the host's reason.
    await app.session.execute(`document.querySelector('[data-setting="notify.dnd"]').click(); return true;`);
    await waitForText(app, "[data-testid=save-failure]", "Not saved — retrying");
    assert.match(await text(app, "[data-testid=save-failure]"), /Is a directory/);
  });
});

describe("a plain backup export", () => {
  let home;
  let app;
  before(async () => {
    home = newHome("export");
    writeFileSync(plainFile(home), JSON.stringify({ ...QUIET, "crm.contacts": contacts }));
    app = await Desktop.launch({ home });
    await app.invoke("keychain_delete", { key: "data-key" });
  });
  after(async () => {
    if (app) await shutDown(app);
    await removeHome(home);
  });

  it("holds the data map, so it is written readable by its owner only, also over a file that was not", async () => {
    const target = join(home, "backup.json");
    writeFileSync(target, "old", { mode: 0o644 });
    chmodSync(target, 0o644);
    await openSettings(app);
    await answerDialog(app, target);
    await press(app, "[data-row=backup]", "Export backup");
    await waitForText(app, "[data-row=backup] [role=status]", "Backup saved");
    assert.equal(statSync(target).mode & 0o777, 0o600);
    assert.deepEqual(JSON.parse(readFileSync(target, "utf8"))["crm.contacts"], contacts);
  });
});

describe("an encrypted file this machine's key does not open", () => {
  let home;
  let app;
  let code;
  const backupFile = () => join(home, "backup.kvnbak");
  const restored = { ...QUIET, "crm.contacts": [{ id: "ct_9", name: "Trần Thị B" }] };

  before(async () => {
    home = newHome("locked");
    let first;
    ({ code, app: first } = await encryptHome(home, { ...QUIET, "crm.contacts": contacts }));
    try {
      const sealed = await first.invoke("backup_encrypt", { plaintextJson: JSON.stringify(restored), password: "lotus 2026" });
      assert.equal(sealed.ok, true, sealed.error);
      writeFileSync(backupFile(), sealed.value);
      // Key text that is not a key at all.
      assert.equal((await first.invoke("keychain_set", { key: "data-key", value: "not a key!" })).ok, true);
    } finally {
      await shutDown(first);
    }
  });
  after(async () => {
    if (app) {
      await app.invoke("keychain_delete", { key: "data-key" }).catch(() => undefined);
      await shutDown(app);
    }
    await removeHome(home);
  });

  it("with key text that is not a key, Settings shows locked and unlocks with the recovery code", async () => {
    app = await Desktop.launch({ home });
    await app.waitFor("document.querySelector('.locked-banner')");
    await dismissOverlays(app);
    await openSettings(app);
    await waitForText(app, "[data-row=encryption] [data-testid=enc-state]", "On — locked on this machine");
    assert.equal(await app.session.execute(`return !!document.querySelector("[data-testid=recovery-code]");`), true);
    await app.fill("[data-testid=recovery-code]", code);
    await app.session.execute(`window.__deadEndsMark = true; return true;`);
    await press(app, "[data-row=encryption]", "Unlock");
    await waitForText(app, "[data-row=encryption]", "Unlocked — reloading…", 30000);
    await app.waitFor("!window.__deadEndsMark && document.querySelector('[data-active-view]')", 20000);
    const loaded = await app.invoke("enc_load", {});
    assert.equal(loaded.ok, true, loaded.error);
    assert.deepEqual(JSON.parse(loaded.value)["crm.contacts"], contacts);
    await shutDown(app);
    app = undefined;
  });

  it("with a damaged byte, a restore replaces the file after the confirmation, under a new recovery code", async () => {
    const bytes = readFileSync(encFile(home));
    bytes[bytes.length - 5] ^= 0x01;
    writeFileSync(encFile(home), bytes);
    app = await Desktop.launch({ home });
    await app.waitFor("document.querySelector('.locked-banner')");
    await dismissOverlays(app);
    await openSettings(app);
    await waitForText(app, "[data-row=encryption] [data-testid=enc-state]", "On — locked on this machine");

    // Export is refused: a backup of nothing is no backup.
    await press(app, "[data-row=backup]", "Export backup");
    await waitForText(app, "[data-row=backup] [role=alert]", "Data is locked — unlock it first to make a backup.");

    await answerDialog(app, backupFile());
    await press(app, "[data-row=backup]", "Restore…");
    await app.waitFor("document.querySelector('[role=dialog] input[type=password]')");
    await app.fill("[role=dialog] input[aria-label='Password']", "lotus 2026");
    await press(app, "[role=dialog]", "Open backup");
    await waitForText(app, "[data-testid=restore-confirm]", "The data on this machine cannot be read.", 30000);
    assert.ok(readFileSync(encFile(home)).equals(bytes), "the file changed before the confirmation");
    await press(app, "[data-testid=restore-confirm]", "Overwrite & restore");

    await app.waitFor("document.querySelector('[data-testid=recovery-code-shown]')", 30000);
    const newCode = await text(app, "[data-testid=recovery-code-shown]");
    assert.match(newCode, /^[A-Z0-9]{4}(-[A-Z0-9]{4}){5}$/);
    assert.notEqual(newCode, code);
    await app.session.execute(
      `window.__deadEndsMark = true; document.querySelector("[role=dialog] input[type=checkbox]").click(); return true;`,
    );
    await press(app, "[role=dialog]", "Done");
    await app.waitFor("!window.__deadEndsMark && document.querySelector('[data-active-view]')", 20000);
    assert.equal(await app.session.execute(`return !!document.querySelector('.locked-banner');`), false);

    const loaded = await app.invoke("enc_load", {});
    assert.equal(loaded.ok, true, loaded.error);
    const map = JSON.parse(loaded.value);
    assert.deepEqual(map["crm.contacts"], restored["crm.contacts"]);
    assert.equal(map["settings.cache.log"][0].label, "Restored backup (3 keys) from backup.kvnbak");
    // The unreadable file is kept as it was.
    const kept = readdirSync(dataDir(home)).filter((name) => name.startsWith("korvane-data.enc.unreadable-"));
    assert.equal(kept.length, 1);
    assert.ok(readFileSync(join(dataDir(home), kept[0])).equals(bytes));
  });
});

/** Fills the file system under `folder` to the last byte; answers the filler's path. */
function fillDisk(folder) {
  const filler = join(folder, "filler");
  const fd = openSync(filler, "w");
  try {
    // Big pieces first, then single bytes for what a big piece no longer fits in.
    for (const size of [65536, 4096, 1]) {
      const chunk = Buffer.alloc(size, 1);
      try {
        for (;;) writeSync(fd, chunk);
      } catch (error) {
        if (error.code !== "ENOSPC") throw error;
      }
    }
  } finally {
    closeSync(fd);
  }
  return filler;
}

for (const backend of ["encrypted", "plain"]) {
  describe(`a full disk under the ${backend} data file`, () => {
    let home;
    let app;
    let mounted = false;

    /** The theme as stored on disk, read through the running app's host or a new run's. */
    async function storedTheme(running) {
      if (backend === "plain") return JSON.parse(readFileSync(plainFile(home), "utf8"))["setting.theme"];
      const reader = running ?? (await Desktop.launch({ home }));
      try {
        const loaded = await reader.invoke("enc_load", {});
        assert.equal(loaded.ok, true, loaded.error);
        return JSON.parse(loaded.value)["setting.theme"];
      } finally {
        if (running === undefined) await shutDown(reader);
      }
    }

    before(async () => {
      home = newHome(`full-${backend}`);
      // A small disk of its own for the data folder.
      execFileSync("mount", ["-t", "tmpfs", "-o", "size=512k,mode=0700", "tmpfs", dataDir(home)]);
      mounted = true;
      const map = { ...QUIET, "setting.theme": "dark", "crm.contacts": contacts };
      if (backend === "encrypted") {
        const { app: first } = await encryptHome(home, map);
        await shutDown(first);
      } else {
        writeFileSync(plainFile(home), JSON.stringify(map));
      }
    });
    after(async () => {
      if (app) {
        if (backend === "encrypted") await app.invoke("keychain_delete", { key: "data-key" }).catch(() => undefined);
        await shutDown(app);
      }
      if (mounted) execFileSync("umount", ["-l", dataDir(home)]);
      await removeHome(home);
    });

    it('shows "Not saved — retrying" with the host\'s reason, asks before closing, and saves once there is room', async () => {
      app = await Desktop.launch({ home });
      await app.waitFor(`document.querySelector(".titlebar .theme-button")?.dataset.themeValue === "dark"`);
      const filler = fillDisk(dataDir(home));
      await app.session.execute(`document.querySelector(".theme-button").click(); return true;`);
      await waitForText(app, "[data-testid=save-failure]", "Not saved — retrying", 15000);
      assert.match(await text(app, "[data-testid=save-failure]"), /No space left on device/);
      assert.equal(await storedTheme(app), "dark");

      // Closing would lose the change: the app asks and stays open. (Clicked just after the script
      // returns: the driver reports an error for a script during which the close begins.)
      await app.session.execute(`setTimeout(() => document.querySelector(".winbtn--close").click(), 10); return true;`);
      await app.waitFor("document.querySelector('[role=alertdialog]')", 10000);
      assert.match(await text(app, "[role=alertdialog]"), /If you close it now, they are lost\./);
      await press(app, "[role=alertdialog]", "Keep the app open");
      assert.equal(await app.session.execute(`return document.querySelector(".titlebar .theme-button")?.dataset.themeValue;`), "light");

      // Room again: a retry saves the change, the indicator goes, and closing no longer asks.
      rmSync(filler);
      await app.waitFor("!document.querySelector('[data-testid=save-failure]')", 45000);
      await app.session.execute(`setTimeout(() => document.querySelector(".winbtn--close").click(), 10); return true;`);
      assert.ok(await windowGone(app), "the window is still open");
      await app.close();
      app = undefined;
      assert.equal(await storedTheme(), "light");
    });
  });
}
