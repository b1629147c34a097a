// Without a Secret Service the keychain commands answer with one line at once, and the Email view
// still saves a mail account that has no password, while one with a password is refused.

import assert from "node:assert/strict";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { removeHome, seedSettings, shutDown, storedData } from "../lib/appHome.mjs";
import { Desktop } from "../lib/desktop.mjs";
import { EmailPage } from "../pages/emailView.mjs";

const NO_BUS = { DBUS_SESSION_BUS_ADDRESS: "unix:path=/nonexistent/korvane-bus" };

describe("keychain without a Secret Service", () => {
  let app;
  before(async () => {
    app = await Desktop.launch({ env: NO_BUS });
  });
  after(async () => {
    await app?.close();
  });

  // A hang shows up as this test's time-out.
  it("fails every keychain command with a one-line sentence", { timeout: 60000 }, async () => {
    for (const [name, args] of [
      ["keychain_get", { key: "jwt" }],
      ["keychain_set", { key: "jwt", value: "token" }],
      ["keychain_delete", { key: "jwt" }],
    ]) {
      const answer = await app.invoke(name, args);
      assert.equal(answer.ok, false, `${name} succeeded without a keychain`);
      assert.ok(answer.error.length > 0 && !answer.error.includes("\n"), answer.error);
    }
    // The program is still there and answering.
    assert.deepEqual(await app.invoke("plugin:app|version", {}), { ok: true, value: "0.1.0" });
  });
});

describe("mail accounts without a Secret Service", () => {
  let home;
  let app;
  let page;
  const dialog = "[data-testid=email-account-dialog]";
  before(async () => {
    home = mkdtempSync(join(tmpdir(), "korvane-nokey-email-"));
    seedSettings(home, { "tour.seen": true, "token.autoDaily": false, "apps.enabled": { files: true, chat: true, email: true } });
    app = await Desktop.launch({ home, env: NO_BUS });
    page = new EmailPage(app);
    await page.open();
  });
  after(async () => {
    if (app) await shutDown(app);
    if (home) await removeHome(home);
  });

  async function addAccount(email, password) {
    await app.click(".email-acct__current");
    await page.clickText(".email-acct__menu button", "Add mail account");
    await app.waitFor(`document.querySelector('${dialog}')`);
    await app.type(`${dialog} input[name=email]`, email);
    if (password !== "") await app.type(`${dialog} input[name=password]`, password);
    await page.clickText(`${dialog} button`, "Add account");
  }

  it("saves an account without a password, and refuses one whose password cannot be stored", { timeout: 120000 }, async () => {
    await addAccount("lan@minhphat.vn", "");
    await page.waitForToast("Account added — stored locally (not connected yet)");
    await app.waitFor(`!document.querySelector('${dialog}') && document.querySelector('.email-acct__mail')?.textContent === 'lan@minhphat.vn'`);

    await addAccount("ha@minhphat.vn", "app-pass");
    await app.waitFor(`/^The password couldn't be stored in the system keyring \\(.+\\)\\. The account was not saved\\.$/.test(document.querySelector('${dialog} [role=alert]')?.textContent ?? '')`);
    assert.equal(await app.session.execute("return document.querySelector('.email-acct__mail')?.textContent", []), "lan@minhphat.vn");
    // The plain store writes a moment later; only the account without a password is in it.
    const emails = () => (storedData(home)["email.accounts"] ?? []).map((account) => account.email);
    for (let i = 0; i < 50 && !emails().includes("lan@minhphat.vn"); i++) await new Promise((done) => setTimeout(done, 100));
    assert.deepEqual(emails().sort(), ["lan@minhphat.vn", "me@gmail.com"]);
    assert.ok(!JSON.stringify(storedData(home)).includes("app-pass"), "the refused password is nowhere in the data file");
  });
});
