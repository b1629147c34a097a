// What keeps the data map safe on the real binary: one program per data folder (a second start
// brings the first window to the front and ends), a plain data file that cannot be read is never
// replaced by an empty map, an enable that was cut short leaves the plain data in charge, and
// the files holding the map are readable by their owner only.
//
// The program runs here without the file-permission override that root has (a wrapper drops it),
// so that a file owned by another user is as unreadable to it as on a user's machine.

import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { chmodSync, chownSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";

const realBinary = process.env.KORVANE_BINARY ?? resolve(import.meta.dirname, "../../build/korvane");
const wrapperDir = mkdtempSync(join(tmpdir(), "korvane-nodac-"));
const wrapper = join(wrapperDir, "korvane");
writeFileSync(
  wrapper,
  `#!/bin/sh
if [ "$(id -u)" = 0 ]; then
  exec capsh --drop=cap_dac_override,cap_dac_read_search -- -c 'exec "$0" "$@"' ${JSON.stringify(realBinary)} "$@"
fi
exec ${JSON.stringify(realBinary)} "$@"
`,
  { mode: 0o755 },
);
process.env.KORVANE_BINARY = wrapper;
// Imported after the binary is chosen: the launcher reads it once.
const { Desktop } = await import("../lib/desktop.mjs");
const { removeHome, shutDown } = await import("../lib/appHome.mjs");

const dataDir = (home) => join(home, ".local/share/au.com.brelinq.marrowfen");
const plainFile = (home) => join(dataDir(home), "korvane-data.json");
const encFile = (home) => join(dataDir(home), "korvane-data.enc");
const modeOf = (path) => statSync(path).mode & 0o777;
const seenFirstStart = { "setting.tour.seen": true, "setting.token.autoDaily": false };

function newHome(data) {
  const home = mkdtempSync(join(tmpdir(), "korvane-safety-"));
  mkdirSync(dataDir(home), { recursive: true, mode: 0o700 });
  if (data) writeFileSync(plainFile(home), JSON.stringify(data));
  return home;
}

/** Starts the program on `home` the way a user does a second time, without the driver. */
function startAgain(home) {
  return new Promise((done) => {
    const started = Date.now();
    const child = spawn(wrapper, [], {
      env: {
        ...process.env,
        HOME: home,
        XDG_DATA_HOME: join(home, ".local/share"),
        XDG_CONFIG_HOME: join(home, ".config"),
        XDG_CACHE_HOME: join(home, ".cache"),
      },
      stdio: ["ignore", "ignore", "pipe"],
    });
    let stderr = "";
    child.stderr.on("data", (chunk) => (stderr += chunk));
    const timer = setTimeout(() => child.kill("SIGKILL"), 20000);
    child.on("exit", (code, signal) => {
      clearTimeout(timer);
      done({ code, signal, stderr, ms: Date.now() - started });
    });
  });
}

async function windowState(app, name) {
  const answer = await app.invoke(`plugin:window|${name}`, {});
  assert.equal(answer.ok, true, answer.error);
  return answer.value;
}

async function waitForWindow(app, name, expected, timeoutMs = 5000) {
  const end = Date.now() + timeoutMs;
  while ((await windowState(app, name)) !== expected) {
    if (Date.now() > end) assert.fail(`${name} stayed ${!expected}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** Minimises the window; the window manager may still be placing a window that has just opened. */
async function minimise(app) {
  await waitForWindow(app, "is_visible", true);
  for (let attempt = 1; ; attempt++) {
    await app.invoke("plugin:window|minimize", {});
    try {
      await waitForWindow(app, "is_minimized", true, 1000);
      return;
    } catch (error) {
      if (attempt === 5) throw error;
    }
  }
}

after(() => removeHome(wrapperDir));

describe("one program per data folder", () => {
  const home = newHome(seenFirstStart);
  const otherHome = newHome(seenFirstStart);
  let app;
  let other;
  after(async () => {
    if (other) await shutDown(other);
    if (app) await shutDown(app);
    await removeHome(home);
    await removeHome(otherHome);
  });

  it("a second start brings the first window to the front and ends", async () => {
    app = await Desktop.launch({ home });
    const lock = join(dataDir(home), "korvane.lock");
    assert.equal(modeOf(lock), 0o600);
    await minimise(app);

    for (let start = 1; start <= 2; start++) {
      const second = await startAgain(home);
      assert.equal(second.signal, null, `the second start was killed after ${second.ms} ms: ${second.stderr}`);
      assert.equal(second.code, 0, second.stderr);
      assert.match(second.stderr, /already running; its window was brought to the front/);
      await waitForWindow(app, "is_minimized", false);
      await waitForWindow(app, "is_visible", true);
      console.log(`second start ${start}: handed over and ended in ${second.ms} ms`);
      await minimise(app);
    }
    // The first program goes on as before.
    const status = await app.invoke("enc_status", {});
    assert.equal(status.ok, true, status.error);
  });

  it("a program on another data folder runs beside it", async () => {
    other = await Desktop.launch({ home: otherHome });
    assert.equal((await other.invoke("enc_status", {})).ok, true);
    assert.equal((await app.invoke("enc_status", {})).ok, true);
  });

  it("a start right after the window closes opens the program again", async () => {
    await shutDown(app);
    app = await Desktop.launch({ home });
    assert.equal((await app.invoke("enc_status", {})).ok, true);
  });
});

describe("a plain data file that cannot be read", () => {
  const stored = { ...seenFirstStart, "crm.contacts": [{ id: "ct_1", name: "Nguyễn Văn A" }] };
  const home = newHome(stored);
  let app;
  before(async () => {
    // Left by a run as another user: theirs, for their eyes only.
    chownSync(plainFile(home), 65534, 65534);
    chmodSync(plainFile(home), 0o600);
    app = await Desktop.launch({ home });
    await app.invoke("keychain_delete", { key: "data-key" });
  });
  after(async () => {
    if (app) await shutDown(app);
    await removeHome(home);
  });

  it("is an error for the store, and encryption will not take its place", async () => {
    const loaded = await app.invoke("plugin:store|load", { path: "korvane-data.json" });
    assert.deepEqual(loaded, {
      ok: false,
      error: `Couldn't read the store file ${plainFile(home)}: Permission denied`,
    });
    // What a data layer that took the failure for an empty map would send.
    const enabled = await app.invoke("enc_enable", { plaintextJson: "{}" });
    assert.deepEqual(enabled, {
      ok: false,
      error: "cannot read the plaintext file: Permission denied — nothing was changed",
    });
    assert.equal(existsSync(encFile(home)), false, "an encrypted file took the plain file's place");
    assert.deepEqual(JSON.parse(readFileSync(plainFile(home), "utf8")), stored);
    assert.equal(statSync(plainFile(home)).uid, 65534);
    assert.deepEqual((await app.invoke("enc_status", {})).value, { encrypted: false, unlocked: false });
  });
});

describe("turning encryption on", () => {
  const map = { ...seenFirstStart, "setting.notify.dnd": true, "crm.contacts": [{ id: "ct_1", name: "Trần Thị B" }] };
  const source = newHome(map);
  const home = newHome(map);
  let app;
  before(async () => {
    app = await Desktop.launch({ home: source });
    await app.invoke("keychain_delete", { key: "data-key" });
  });
  after(async () => {
    await app?.invoke("keychain_delete", { key: "data-key" }).catch(() => undefined);
    if (app) await shutDown(app);
    await removeHome(source);
    await removeHome(home);
  });

  it("keeps the plain file aside and writes only owner-readable files", async () => {
    const enabled = await app.invoke("enc_enable", { plaintextJson: JSON.stringify(map) });
    assert.equal(enabled.ok, true, enabled.error);
    const kept = join(dataDir(source), "korvane-data.json.before-encryption");
    assert.deepEqual(JSON.parse(readFileSync(kept, "utf8")), map);
    assert.equal(existsSync(plainFile(source)), false);
    assert.equal(existsSync(join(dataDir(source), "korvane-data.enabling")), false);
    assert.equal((await app.invoke("enc_save", { plaintextJson: JSON.stringify({ ...map, n: 2 }) })).ok, true);
    for (const file of [encFile(source), kept]) assert.equal(modeOf(file), 0o600, file);
  });

  it("cut short before the code was handed out, leaves the plain data in charge at the next start", async () => {
    // What an enable stopped between putting the encrypted file in place and handing out the
    // code leaves: the marker, the encrypted file, the plain file whole, and (the worst case)
    // no key in the keychain.
    copyFileSync(encFile(source), encFile(home));
    writeFileSync(join(dataDir(home), "korvane-data.enabling"), "");
    await app.invoke("keychain_delete", { key: "data-key" });
    await shutDown(app);
    app = undefined;

    app = await Desktop.launch({ home });
    await app.waitFor("document.querySelector('.rail [data-view=settings]')");
    const status = await app.invoke("enc_status", {});
    assert.equal(status.ok, true, status.error);
    assert.equal(status.value.encrypted, false);
    assert.equal(
      status.value.notice,
      "Turning on encryption did not finish, so your data stays unencrypted in korvane-data.json. " +
        "The unfinished encrypted file was kept as korvane-data.enc.unfinished.",
    );
    assert.ok(existsSync(join(dataDir(home), "korvane-data.enc.unfinished")));
    assert.equal(existsSync(encFile(home)), false);
    // Not locked: the views read the plain data.
    assert.equal(await app.session.execute(`return !!document.querySelector(".locked-banner");`), false);
    await app.session.execute(`document.querySelector('.rail [data-view="settings"]').click(); return true;`);
    await app.waitFor(`document.querySelector('[data-setting="notify.dnd"]')?.getAttribute("aria-checked") === "true"`);
    assert.deepEqual(JSON.parse(readFileSync(plainFile(home), "utf8"))["crm.contacts"], map["crm.contacts"]);
    // And it can be turned on again, from the file as it stands once the Settings view's first
    // opening has stored its empty lists (the host refuses a map that lacks what the file holds).
    const deadline = Date.now() + 10000;
    while (!("sync.folders" in JSON.parse(readFileSync(plainFile(home), "utf8"))) && Date.now() < deadline) {
      await new Promise((r) => setTimeout(r, 50));
    }
    const again = await app.invoke("enc_enable", { plaintextJson: readFileSync(plainFile(home), "utf8") });
    assert.equal(again.ok, true, again.error);
    assert.deepEqual((await app.invoke("enc_status", {})).value.encrypted, true);
  });
});
