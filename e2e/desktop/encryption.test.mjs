// The encrypted store through the bridge of the real binary: key in the real keychain, files in
// the app data folder of a temporary home.

import assert from "node:assert/strict";
import { existsSync, readFileSync, writeFileSync, mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { Desktop } from "../lib/desktop.mjs";

describe("encrypted store", () => {
  let app;
  let dataDir;
  before(async () => {
    app = await Desktop.launch();
    dataDir = join(app.home, ".local/share/au.com.brelinq.marrowfen");
    // A leftover key from another run of this keyring would change enc_status.
    await app.invoke("keychain_delete", { key: "data-key" });
  });
  after(async () => {
    await app?.invoke("keychain_delete", { key: "data-key" });
    await app?.close();
  });

  it("turns encryption on, saves, loads and unlocks with the recovery code", async () => {
    assert.deepEqual(await app.invoke("enc_status", {}), { ok: true, value: { encrypted: false, unlocked: false } });
    mkdirSync(dataDir, { recursive: true });
    writeFileSync(join(dataDir, "korvane-data.json"), JSON.stringify({ "setting.lang": "vi" }));

    const enabled = await app.invoke("enc_enable", { plaintextJson: JSON.stringify({ "setting.lang": "vi", n: 1 }) });
    assert.equal(enabled.ok, true, enabled.error);
    const code = enabled.value;
    assert.equal(code.length, 29);
    assert.equal(existsSync(join(dataDir, "korvane-data.json")), false, "the plain file stays after encryption");
    assert.ok(!readFileSync(join(dataDir, "korvane-data.enc")).includes("setting.lang"), "the data file holds plaintext");
    assert.deepEqual(await app.invoke("enc_status", {}), { ok: true, value: { encrypted: true, unlocked: true } });

    assert.equal((await app.invoke("enc_save", { plaintextJson: JSON.stringify({ n: 2 }) })).ok, true);
    assert.deepEqual(await app.invoke("enc_load", {}), { ok: true, value: JSON.stringify({ n: 2 }) });

    // Another machine: the key is gone, the file stays.
    await app.invoke("keychain_delete", { key: "data-key" });
    assert.deepEqual(await app.invoke("enc_status", {}), { ok: true, value: { encrypted: true, unlocked: false } });
    const wrong = await app.invoke("enc_unlock_recovery", { recoveryCode: code.toLowerCase() });
    assert.deepEqual(wrong, { ok: false, error: "that recovery code does not match this file" });
    const unlocked = await app.invoke("enc_unlock_recovery", { recoveryCode: code });
    assert.deepEqual(unlocked, { ok: true, value: JSON.stringify({ n: 2 }) });
    assert.deepEqual(await app.invoke("enc_status", {}), { ok: true, value: { encrypted: true, unlocked: true } });
  });

  it("round-trips a password-protected backup and refuses a wrong password", async () => {
    const map = JSON.stringify({ "crm.contacts": [{ name: "Nguyễn Văn A" }] });
    const sealed = await app.invoke("backup_encrypt", { plaintextJson: map, password: "correct horse" });
    assert.equal(sealed.ok, true, sealed.error);
    assert.deepEqual(await app.invoke("backup_decrypt", { blobB64: sealed.value, password: "correct horse" }), {
      ok: true,
      value: map,
    });
    const wrong = await app.invoke("backup_decrypt", { blobB64: sealed.value, password: "wrong" });
    assert.equal(wrong.ok, false);
  });
});
