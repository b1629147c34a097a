// Cloud features on the real binary against a real korvane-cloud: e-mail sign-in with the code
// from the service's outbox, the token chip, the daily claim, an AI request that lowers the
// balance, sign-out clearing the keychain, and the HTTP plug-in's origin rule.
//
// The service runs on a port of its own; the app is launched with its address (--api-base).

import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { CLOUD_PORT, forgetSignIn, startCloud, stopCloud } from "../lib/cloudService.mjs";
import { launchApp } from "../lib/launchApp.mjs";
import { SignInDialog } from "../pages/signInDialog.mjs";
import { Wallet } from "../pages/wallet.mjs";

const EMAIL = "e2e@example.com";

/** What the test asks the host directly: its HTTP plug-in and the keychain. */
class HostCalls {
  constructor(app, api) {
    this.app = app;
    this.api = api;
  }

  /** A request through the host's HTTP plug-in, as the app makes it. */
  async http(path, { method = "GET", token, body } = {}) {
    const headers = {};
    if (body !== undefined) headers["content-type"] = "application/json";
    if (token !== undefined) headers.authorization = `Bearer ${token}`;
    const args = { url: path.startsWith("http") ? path : this.api + path, method, headers };
    if (body !== undefined) args.body = JSON.stringify(body);
    return this.app.invoke("plugin:http|fetch", args);
  }

  async keychainToken() {
    const answer = await this.app.invoke("keychain_get", { key: "jwt" });
    assert.equal(answer.ok, true, answer.error);
    return answer.value;
  }
}

describe("cloud sign-in, wallet and AI", () => {
  let cloud;
  let dataDir;
  let app;
  let host;
  let wallet;

  before(async () => {
    dataDir = mkdtempSync(join(tmpdir(), "korvane-cloud-e2e-"));
    cloud = await startCloud(dataDir);
    forgetSignIn();
    // A first start but for the tour, which would cover the chip.
    app = await launchApp({ settings: { "tour.seen": true }, cloud });
    host = new HostCalls(app, cloud.api);
    wallet = new Wallet(app);
  });

  after(async () => {
    await app?.close();
    await stopCloud(cloud);
    if (dataDir) rmSync(dataDir, { recursive: true, force: true });
  });

  it("starts signed out: balance 0 and the sign-in dialog opens", async () => {
    await app.waitFor("document.querySelector('.signin-card')");
    assert.deepEqual(await wallet.chip(), { amount: 0, claimed: false });
    assert.equal(await host.keychainToken(), null);
  });

  it("signs in with the code from the outbox and shows the balance", async () => {
    await new SignInDialog(app).signIn(dataDir, EMAIL);

    const token = await host.keychainToken();
    assert.equal(typeof token, "string");
    assert.ok(token.length > 0);
    const balance = await host.http("/tokens/balance", { token });
    assert.equal(balance.ok, true, balance.error);
    const served = JSON.parse(balance.value.body);
    assert.ok(served.balance > 0, "a new account starts with a welcome balance");
    await wallet.waitFor(`balance === ${served.balance} && !claimed`);
  });

  it("claims the daily grant from the chip; a second claim is refused", async () => {
    const before = (await wallet.chip()).amount;
    await wallet.claim();
    await wallet.waitFor(`claimed && balance > ${before}`);
    const token = await host.keychainToken();
    const again = await host.http("/tokens/claim-daily", { method: "POST", token });
    assert.equal(again.ok, true, again.error);
    assert.equal(again.value.status, 409);
  });

  it("an AI request answers and lowers the balance the chip shows", async () => {
    const before = (await wallet.chip()).amount;
    const token = await host.keychainToken();
    const answer = await host.http("/inference", {
      method: "POST",
      token,
      body: { messages: [{ role: "user", content: "Say hello." }], language: "en" },
    });
    assert.equal(answer.ok, true, answer.error);
    assert.equal(answer.value.status, 200);
    const reply = JSON.parse(answer.value.body);
    assert.ok(reply.message.content.length > 0);
    assert.ok(reply.usage.total_tokens > 0);
    assert.equal(reply.balance, before - reply.usage.total_tokens);
    // The wallet follows the service's figure on its next read.
    await app.session.execute(`window.dispatchEvent(new CustomEvent("korvane:setting", { detail: { key: "auth.jwt" } }));`);
    await wallet.waitFor(`balance === ${reply.balance}`);
  });

  it("the HTTP plug-in refuses another origin, the built-in address included", async () => {
    assert.notEqual(cloud.port, CLOUD_PORT);
    for (const url of ["http://127.0.0.1:1/api/v1/tokens/balance", `http://127.0.0.1:${CLOUD_PORT}/api/v1/health`]) {
      const answer = await host.http(url);
      assert.equal(answer.ok, false, url);
    }
    // The page was handed the same address the plug-in allows.
    assert.equal(await app.session.execute("return window.__KORVANE_HOST__.apiBase;"), cloud.api);
  });

  it("a name saved to the account in Settings puts its initials on the rail's avatar", async () => {
    await app.click('.rail [data-view="settings"]');
    await app.waitFor(`document.querySelector('[data-row="account"]')?.textContent.includes(${JSON.stringify(EMAIL)})`);
    const field = '[data-row="profile"] input[aria-label="Your name"]';
    await app.waitFor(`!document.querySelector(${JSON.stringify(field)}).disabled`);
    await app.type(field, "\uE009a");
    await app.type(field, "Mai Anh Vu");
    const saved = await app.session.execute(
      `const save = Array.from(document.querySelectorAll('[data-row="profile"] button')).find((b) => b.textContent.trim() === "Save");
       save?.click();
       return !!save;`,
    );
    assert.ok(saved, "no Save button in the profile row");
    await app.waitFor(`document.querySelector('[data-row="profile"]').textContent.includes("Saved to your account.")`);
    await app.waitFor(`document.querySelector(".avrow .avatar")?.textContent === "MV"`);
    assert.equal(await app.session.execute(`return document.querySelector(".avrow").title;`), `Mai Anh Vu · ${EMAIL} — Open Settings`);
  });

  it("signing out in Settings clears the keychain entry and the chip, and asks nothing more", async () => {
    await app.click('.rail [data-view="settings"]');
    await app.waitFor(`document.querySelector('[data-row="account"]')?.textContent.includes(${JSON.stringify(EMAIL)})`);
    await app.click('[data-row="account"] button');
    await wallet.waitFor("balance === 0 && !claimed");
    assert.equal(await host.keychainToken(), null);
    await app.waitFor(`!document.querySelector('[data-row="account"]').textContent.includes(${JSON.stringify(EMAIL)})`);
    // The user chose to sign out: no sign-in dialog comes back, and a signed-out wallet has no balance to warn about.
    await new Promise((r) => setTimeout(r, 1500));
    const after = await app.session.execute(
      `return { dialog: !!document.querySelector(".signin-card"), toasts: Array.from(document.querySelectorAll(".toast__body")).map((t) => t.textContent) };`,
    );
    assert.deepEqual({ ...after, toasts: after.toasts.filter((text) => text.includes("tokens left")) }, { dialog: false, toasts: [] });
  });

  it("asking for a code while the service cannot be reached says the code was not sent, in the dialog's own words", async () => {
    await stopCloud(cloud);
    const dialog = new SignInDialog(app);
    await dialog.open();
    await dialog.typeOver(".signin-card input[type=email]", EMAIL);
    await app.click(".signin-card .signin-submit");
    await app.waitFor(`document.querySelector(".signin-card .signin-error")`);
    const shown = await app.session.execute(
      `return { error: document.querySelector(".signin-card .signin-error").textContent, onEmailStep: !!document.querySelector(".signin-card input[type=email]") };`,
    );
    assert.deepEqual(shown, { error: "Couldn't send the code.", onEmailStep: true });
  });
});
