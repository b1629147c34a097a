// Buy tokens and Refer & earn on the real binary against a korvane-cloud of the test's own: the
// token chip leads to Buy tokens, whose balance is the wallet's; a receipt is written where the save
// dialog says and read back from disk; Pay hands the service's pricing page to the system's browser;
// the auto top-up preference reaches the data file and outlives a restart; the referral code is made
// once and outlives a restart, its invite link answers on korvane-cloud and its QR code, as the web
// view drew it, decodes back to the link; invites are added, re-statused and removed on disk.
//
// With KORVANE_SHOTS=<folder> the run also leaves screenshots of both views there.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { removeHome, saveShot, seedSettings, shutDown, storedData } from "../lib/appHome.mjs";
import { forgetSignIn, startCloud, stopCloud } from "../lib/cloudService.mjs";
import { launchApp } from "../lib/launchApp.mjs";
import { SignInDialog } from "../pages/signInDialog.mjs";
import { Wallet } from "../pages/wallet.mjs";

const EMAIL = "buy-referral@example.com";
const RULE = "-".repeat(40);

/**
 * Makes the home's default web browser a script that writes each address it is asked to open into
 * `opened.txt`, so what the app hands to the system's browser can be read back.
 */
function recordingBrowser(home) {
  const script = join(home, "record-url.sh");
  const log = join(home, "opened.txt");
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  chmodSync(script, 0o755);
  const apps = join(home, ".local/share/applications");
  mkdirSync(apps, { recursive: true });
  writeFileSync(
    join(apps, "korvane-test-browser.desktop"),
    `[Desktop Entry]\nType=Application\nName=Address recorder\nExec=${script} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n`,
  );
  mkdirSync(join(home, ".config"), { recursive: true });
  writeFileSync(
    join(home, ".config/mimeapps.list"),
    "[Default Applications]\nx-scheme-handler/http=korvane-test-browser.desktop\nx-scheme-handler/https=korvane-test-browser.desktop\n",
  );
  return () => (existsSync(log) ? readFileSync(log, "utf8").split("\n").filter(Boolean) : []);
}

/** Clicks the first element under `css` whose text is `text`, as the page sees it. */
async function clickText(app, css, text) {
  const found = await app.session.execute(
    `return Array.from(document.querySelectorAll(arguments[0])).some((el) => el.textContent.trim() === arguments[1] && (el.setAttribute("data-e2e-target", "1"), true));`,
    [css, text],
  );
  assert.ok(found, `no ${css} reading ${text}`);
  await app.click("[data-e2e-target]");
  await app.session.execute(`document.querySelector("[data-e2e-target]")?.removeAttribute("data-e2e-target"); return true;`);
}

const text = (app, css) => app.session.execute(`return document.querySelector(arguments[0])?.textContent ?? null;`, [css]);

describe("Buy tokens and Refer & earn on the real binary", () => {
  let cloud;
  let cloudDir;
  let home;
  let app;
  let opened;

  before(async () => {
    cloudDir = mkdtempSync(join(tmpdir(), "korvane-buy-cloud-"));
    cloud = await startCloud(cloudDir);
    forgetSignIn();
    home = mkdtempSync(join(tmpdir(), "korvane-buy-"));
    opened = recordingBrowser(home);
    seedSettings(home, { "tour.seen": true, "token.autoDaily": false });
    app = await launchApp({ home, cloud });
    await app.waitFor("document.querySelector('.titlebar .chip.token')");
    await new SignInDialog(app).signIn(cloudDir, EMAIL);
  });

  after(async () => {
    if (app) await shutDown(app);
    await stopCloud(cloud);
    if (home) await removeHome(home);
    if (cloudDir) rmSync(cloudDir, { recursive: true, force: true });
  });

  async function restart() {
    await shutDown(app);
    app = await launchApp({ home, cloud });
    await app.waitFor("document.querySelector('.rail [data-view]')");
  }

  it("opens Buy tokens from the token chip, showing the wallet's balance grouped with full stops", async () => {
    const wallet = new Wallet(app);
    await wallet.claim();
    await wallet.waitFor("claimed && balance > 999");
    const { amount } = await wallet.chip();
    await app.click(".titlebar .chip.token");
    await app.waitFor(`document.querySelector('[data-active-view="buy-token"] .buytoken-view')`);
    const dotted = String(amount).replace(/\B(?=(\d{3})+(?!\d))/g, ".");
    await app.waitFor(`document.querySelector('[data-testid=buytoken-balance]').textContent === ${JSON.stringify(`Balance: ${dotted} tokens`)}`);
    assert.equal(await text(app, ".buytoken-head__title"), "Buy tokens");
    await saveShot(app, "buy-tokens");
  });

  it("writes a receipt where the save dialog says, and it reads back from disk", async () => {
    const path = join(home, "receipts", "first receipt.txt");
    mkdirSync(join(home, "receipts"), { recursive: true });
    await app.invoke("automation:dialog_answer", { answer: path });
    await app.click('[data-row="1"] button');
    await app.waitFor(`document.querySelector(".buytoken-toast")?.textContent === "Receipt saved."`);
    assert.deepEqual(readFileSync(path, "utf8").split("\n"), [
      "Korvane — Token purchase receipt",
      "(Sample data — illustrative only)",
      RULE,
      "Date:   26/08/2026",
      "Pack:   500.000 pack",
      "Tokens:   +500.000",
      "Amount:   S$ 12",
      "Status:   Paid",
      RULE,
      "Generated by Korvane. This is a placeholder receipt for",
      "demonstration; online payment is not yet connected.",
    ]);

    await app.invoke("automation:dialog_answer", { answer: null });
    await app.click('[data-row="3"] button');
    await app.waitFor(`document.querySelector(".buytoken-toast")?.textContent === "Save cancelled or unavailable."`);
  });

  it("prices a pack with a promo code and hands the service's pricing page to the browser", async () => {
    await app.click('[data-pack="500000"]');
    await app.type(".buytoken-promo input", "  freshie ");
    await clickText(app, ".buytoken-promo button", "Apply");
    await app.waitFor(`document.querySelector("[data-testid=summary-total]")?.textContent === "S$10"`);
    assert.equal(await text(app, "[data-testid=summary-discount]"), "− 2 S$");
    await clickText(app, ".buytoken-summary button", "Pay");
    const site = new URL(cloud.api).origin;
    await app.waitFor(
      `document.querySelector(".buytoken-toast")?.textContent === ${JSON.stringify(`Opening secure checkout on ${new URL(site).hostname} in your browser…`)}`,
    );
    const end = Date.now() + 10_000;
    while (opened().length === 0 && Date.now() < end) await new Promise((r) => setTimeout(r, 100));
    assert.deepEqual(opened(), [`${site}/pricing`]);
    const page = await fetch(`${site}/pricing`);
    assert.equal(page.status, 200);
    assert.match(await page.text(), /S\$12/);
  });

  it("keeps the auto top-up preference in the data file, typed threshold and all, across a restart", async () => {
    await app.click('[role=switch][aria-label="Enable auto top-up"]');
    const field = '[aria-label="Auto top-up threshold (tokens)"]';
    await app.waitFor(`document.querySelector('${field}')`);
    // Control+A then the new figure, key by key, then Tab away.
    await app.type(field, "\uE009a");
    await app.type(field, "20.000\uE004");
    await app.waitFor(`document.querySelector('${field}').value === "20000"`);
    const end = Date.now() + 5_000;
    while (storedData(home)["setting.buytoken.autoTopup"]?.threshold !== 20_000 && Date.now() < end) await new Promise((r) => setTimeout(r, 100));
    assert.deepEqual(storedData(home)["setting.buytoken.autoTopup"], { on: true, threshold: 20_000, pack: "500.000 tokens" });

    await restart();
    await app.click(".titlebar .chip.token");
    await app.waitFor(`document.querySelector('${field}')?.value === "20000"`);
  });

  let code;

  it("makes a referral code once; its invite link answers on korvane-cloud and it outlives a restart", async () => {
    await app.click('.rail [data-view="referral"]');
    await app.waitFor(`/\\/r\\/KVN-/.test(document.querySelector("[data-testid=invite-link]")?.textContent ?? "")`);
    const link = await text(app, "[data-testid=invite-link]");
    const site = new URL(cloud.api).origin;
    assert.match(link, new RegExp(`^${site.replace(/[.]/g, "\\.")}/r/KVN-[ABCDEFGHJKLMNPQRSTUVWXYZ23456789]{6}$`));
    code = link.slice(link.lastIndexOf("/") + 1);
    const end = Date.now() + 5_000;
    while (storedData(home)["setting.referral.code"] !== code && Date.now() < end) await new Promise((r) => setTimeout(r, 100));
    assert.equal(storedData(home)["setting.referral.code"], code);

    const page = await fetch(link);
    assert.equal(page.status, 200);
    assert.match(await page.text(), new RegExp(code));

    await restart();
    await app.click('.rail [data-view="referral"]');
    await app.waitFor(`document.querySelector("[data-testid=invite-link]")?.textContent === ${JSON.stringify(link)}`);
    assert.equal(await text(app, "[data-testid=referral-code] strong"), code.slice(4));
    await saveShot(app, "referral");
  });

  it("draws a QR code that decodes back to the invite link", async () => {
    await app.waitFor(`document.querySelector("[data-testid=referral-qr]")?.complete`);
    const src = await app.session.execute(`return document.querySelector("[data-testid=referral-qr]").src;`);
    const prefix = "data:image/png;base64,";
    assert.ok(src.startsWith(prefix), src.slice(0, 40));
    const file = join(home, "qr.png");
    writeFileSync(file, Buffer.from(src.slice(prefix.length), "base64"));
    const decoded = execFileSync("zbarimg", ["--quiet", "--raw", file], { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] }).trim();
    assert.equal(decoded, await text(app, "[data-testid=invite-link]"));
  });

  it("adds invites, moves one through its statuses and removes one, on disk each time", async () => {
    const stored = () => (storedData(home)["referral.invites"] ?? []).map((invite) => [invite.name, invite.email, invite.status]);
    const settle = async (expected) => {
      const end = Date.now() + 5_000;
      while (JSON.stringify(stored()) !== JSON.stringify(expected) && Date.now() < end) await new Promise((r) => setTimeout(r, 100));
      assert.deepEqual(stored(), expected);
    };
    const name = '[aria-label="Invitee name"]';
    const email = '[aria-label="Invitee email"]';
    await app.type(name, "Lan Anh");
    await app.type(email, "lan@example.com");
    await clickText(app, ".referral-form button", "Add invite");
    await app.type(name, "Bảo & Co #1");
    await clickText(app, ".referral-form button", "Add invite");
    await settle([
      ["Bảo & Co #1", "", "waiting"],
      ["Lan Anh", "lan@example.com", "waiting"],
    ]);

    const lan = '[data-invite]:nth-child(2) [data-status]';
    await app.click(lan);
    await app.waitFor(`document.querySelector('${lan}').dataset.status === "registered"`);
    await app.click(lan);
    await settle([
      ["Bảo & Co #1", "", "waiting"],
      ["Lan Anh", "lan@example.com", "trial"],
    ]);
    assert.equal(await text(app, '[data-stat="reward"] strong'), "2,000");

    await app.click('[aria-label="Remove invite for Bảo & Co #1"]');
    await settle([["Lan Anh", "lan@example.com", "trial"]]);
    assert.equal(await text(app, '[data-stat="invited"] strong'), "1");
    await saveShot(app, "referral-invites");
  });
});
