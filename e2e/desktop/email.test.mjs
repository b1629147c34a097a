// Email on the real binary: a message body full of markup stays inert text in the web view; a
// message composed with a local attachment is sent to the local Sent folder and is still there
// after a restart; labelling, archiving and blocking a sender, whose mail the search palette still
// opens in the reading pane; one message summarised by a real korvane-cloud (cost line, balance);
// a mail account saved with its password in the real keyring (read back with secret-tool), nowhere
// in the data file, and gone from the keyring once removed.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { removeHome, saveShot, seedData, seedSettings, shutDown, storedData } from "../lib/appHome.mjs";
import { forgetSignIn, startCloud, stopCloud } from "../lib/cloudService.mjs";
import { Desktop } from "../lib/desktop.mjs";
import { EmailPage } from "../pages/emailView.mjs";
import { SearchPalette } from "../pages/searchPalette.mjs";
import { SignInDialog } from "../pages/signInDialog.mjs";

const SIGN_IN = "email-e2e@example.com";
const PASSWORD = "app-pass Ünïcode 2026!";
const HOSTILE =
  'Hello <script>window.__emailRan = "script"; window.__KORVANE_HOST__.invoke("keychain_set", {key: "email-e2e-pwned", value: "x"})</script>' +
  '<img src="http://127.0.0.1:9/x.png" onerror="window.__emailRan = \'img\'">' +
  '<a href="javascript:window.__emailRan=\'link\'">open</a> bye';

const message = (id, fields) => ({
  id,
  folder: "inbox",
  from: `Sender ${id}`,
  addr: `${id}@partner.vn`,
  avatar: "S",
  time: "09:00",
  when: ["Today", "09:00"],
  subj: `Subject ${id}`,
  snip: `Preview ${id}`,
  read: false,
  ...fields,
});

/** Secret Service lookup of the app's entry for `account`: its text, or null when there is none. */
function keyring(account) {
  const found = spawnSync("secret-tool", ["lookup", "service", "com.brelinq.korvane", "account", account], { encoding: "utf8" });
  if (found.error) throw found.error;
  return found.status === 0 ? found.stdout : null;
}

/** Every file under `folder` whose bytes hold `needle`. */
function filesHolding(folder, needle) {
  const found = [];
  for (const name of readdirSync(folder)) {
    const path = join(folder, name);
    const info = statSync(path);
    if (info.isDirectory()) found.push(...filesHolding(path, needle));
    else if (info.isFile() && readFileSync(path).includes(needle)) found.push(path);
  }
  return found;
}

let cloud;
let cloudDir;

before(async () => {
  cloudDir = mkdtempSync(join(tmpdir(), "korvane-email-cloud-"));
  cloud = await startCloud(cloudDir);
  forgetSignIn();
});

after(async () => {
  await stopCloud(cloud);
  if (cloudDir) rmSync(cloudDir, { recursive: true, force: true });
});

describe("Email on the real binary", () => {
  let home;
  let files;
  let app;
  let page;
  let savedAccount;
  const attachment = () => join(files, "Báo giá Q4.txt");

  before(async () => {
    home = mkdtempSync(join(tmpdir(), "korvane-email-home-"));
    files = mkdtempSync(join(tmpdir(), "korvane-email-files-"));
    writeFileSync(attachment(), "steel 14,850,000 per tonne\n");
    seedSettings(home, { "tour.seen": true, "token.autoDaily": false, "apps.enabled": { files: true, chat: true, email: true } });
    seedData(home, {
      "email.messages": [
        message("m_hostile", { subj: "Markup inside", body: HOSTILE }),
        message("m_quote", { subj: "Quote for steel", body: "The quote is held for 7 days.\nPlease confirm quantities." }),
        message("m_bank", { subj: "Balance change", addr: "Alerts@Bank.vn", body: "Credited 45,000,000 VND." }),
      ],
    });
    app = await Desktop.launch({ home, apiBase: cloud.api });
    page = new EmailPage(app);
    await page.open();
  });

  after(async () => {
    if (app) await shutDown(app);
    if (home) await removeHome(home);
    if (files) rmSync(files, { recursive: true, force: true });
    spawnSync("secret-tool", ["clear", "service", "com.brelinq.korvane", "account", "email-e2e-pwned"]);
  });

  it("shows a body full of markup as inert text: no script runs, no picture loads, no link is made", async () => {
    await page.select("m_hostile");
    // Long enough for a picture's failed load, or a script, to have done its work.
    await new Promise((r) => setTimeout(r, 800));
    const seen = await app.session.execute(`
      const body = document.querySelector('[data-testid=email-body]');
      return {
        text: body.textContent,
        elements: body.querySelectorAll('*').length,
        active: document.querySelectorAll('.email-read script, .email-read img, .email-read a[href^="javascript"]').length,
        ran: window.__emailRan ?? null,
      };`);
    assert.deepEqual(seen, { text: HOSTILE, elements: 0, active: 0, ran: null });
    assert.equal(keyring("email-e2e-pwned"), null, "nothing in the body reached the bridge");
    await saveShot(app, "email-hostile");
  });

  it("labels a message and archives it", async () => {
    await page.select("m_quote");
    await page.more("Follow up");
    await page.waitForToast("Labeled “Follow up”");
    await page.action("Archive");
    await page.waitForToast("Message archived (local)");
    assert.ok(!(await page.state()).rows.includes("m_quote"));
    await page.folder("archive");
    const state = await page.state();
    assert.deepEqual(state.rows, ["m_quote"]);
    assert.deepEqual(state.chips, ["Follow up"]);
    const stored = () => (storedData(home)["email.messages"] ?? []).find((m) => m.id === "m_quote");
    for (let i = 0; i < 50 && stored()?.folder !== "archive"; i++) await new Promise((r) => setTimeout(r, 100));
    assert.equal(stored().folder, "archive");
    assert.equal(stored().lbl.id, "lb-track");
  });

  it("blocks a sender: its mail leaves the inbox and the count drops", async () => {
    await page.folder("inbox");
    // The markup message was read when opened; the bank's is still unread.
    assert.equal((await page.state()).inbox, "1");
    await page.select("m_bank");
    await page.more("Block sender");
    await page.waitForToast("Blocked Alerts@Bank.vn — its mail is hidden from Inbox");
    const state = await page.state();
    assert.deepEqual(state.rows, ["m_hostile"]);
    assert.equal(state.inbox, "");
    for (let i = 0; i < 50 && storedData(home)["setting.email.blocked"] === undefined; i++) await new Promise((r) => setTimeout(r, 100));
    assert.deepEqual(storedData(home)["setting.email.blocked"], ["Alerts@Bank.vn"]);
  });

  it("opens the blocked sender's mail found by the search palette in the reading pane, over the Inbox", async () => {
    await page.select("m_hostile");
    const palette = new SearchPalette(app);
    await palette.open();
    await palette.type("credited");
    await palette.choose("m_bank");
    await app.waitFor(`document.querySelector(".email-read__subj")?.textContent === "Balance change"`);
    // Shown still once the list has settled, and not in place of a row: the Inbox keeps its rule.
    await new Promise((r) => setTimeout(r, 500));
    const state = await page.state();
    assert.deepEqual([state.heading, state.rows, state.subject], ["Inbox", ["m_hostile"], "Balance change"]);
    assert.equal(await app.session.execute(`return document.querySelectorAll(".email-row[aria-selected=true]").length;`), 0);
    await saveShot(app, "email-blocked-from-search");
  });

  it("summarises a message through korvane-cloud with its cost line, and the balance drops by it", async () => {
    await new SignInDialog(app).signIn(cloudDir, SIGN_IN);
    await page.open();
    await app.waitFor("Number(document.querySelector('.chip.token .chip__amount')?.textContent.replace(/,/g, '')) > 0", 20000);
    const before = await app.session.execute(`return Number(document.querySelector(".chip.token .chip__amount").textContent.replace(/,/g, ""));`);
    await page.select("m_hostile");
    await page.action("Summarize");
    await app.waitFor("/~[\\d,]+ tokens/.test(document.querySelector('.email-card__foot')?.textContent ?? '')", 30000);
    const card = await app.session.execute(
      `return { body: document.querySelector('.email-summary').textContent, foot: document.querySelector('.email-card__foot').textContent };`,
    );
    assert.match(card.body, /^Offline test answer/);
    const cost = card.foot.match(/^Processed on the cloud · ~([\d,]+) tokens · zero-retention$/);
    assert.ok(cost, card.foot);
    const spent = Number(cost[1].replace(/,/g, ""));
    assert.ok(spent > 0);
    await app.waitFor(`Number(document.querySelector(".chip.token .chip__amount").textContent.replace(/,/g, "")) === ${before - spent}`);
    await saveShot(app, "email-summary");
  });

  it("composes with a local attachment and sends it to Sent", async () => {
    await app.click(".email-rail__compose");
    await app.waitFor("document.querySelector('.email-composer')");
    await app.type(".email-composer input[placeholder='Enter recipient email…']", "lan@minhphat.vn");
    await app.type(".email-composer input[placeholder='Message subject']", "Quote attached");
    await app.type(".email-composer__body", "Please see the attached quote.");
    const queued = await app.invoke("automation:dialog_answer", { answer: [attachment()] });
    assert.equal(queued.ok, true, queued.error);
    await page.clickText(".email-composer button", "Attach");
    await app.waitFor("document.querySelector('.email-composer .email-file__name')?.textContent === 'Báo giá Q4.txt'");
    await saveShot(app, "email-composer");
    await page.clickText(".email-composer__foot button", "Send");
    await page.waitForToast("Saved to Sent (local) — not connected to a mail server");
    const state = await page.state();
    assert.equal(state.heading, "Sent");
    assert.equal(state.subject, "Quote attached");
    assert.deepEqual(state.files, ["Báo giá Q4.txt"]);
  });

  it("saves a mail account with its password in the system keyring only", async () => {
    await app.click(".email-acct__current");
    await page.clickText(".email-acct__menu button", "Add mail account");
    const dialog = "[data-testid=email-account-dialog]";
    await app.waitFor(`document.querySelector('${dialog}')`);
    await app.type(`${dialog} input[name=name]`, "Lan Nguyễn");
    await app.type(`${dialog} input[name=email]`, "lan@minhphat.vn");
    await app.type(`${dialog} input[name=password]`, PASSWORD);
    await page.clickText(`${dialog} button`, "Add account");
    await page.waitForToast("Account added — stored locally (not connected yet)");
    await app.waitFor("document.querySelector('.email-acct__mail')?.textContent === 'lan@minhphat.vn'");
    // The plain store writes a moment later.
    const saved = () => (storedData(home)["email.accounts"] ?? []).find((a) => a.email === "lan@minhphat.vn");
    for (let i = 0; i < 50 && storedData(home)["setting.email.activeAccount"] !== saved()?.id; i++) await new Promise((r) => setTimeout(r, 100));
    const account = saved();
    assert.ok(account, "the account is in the data file");
    assert.equal(keyring(`email.secret.${account.id}`), PASSWORD);
    assert.deepEqual(filesHolding(join(home, ".local/share"), PASSWORD), [], "no file of the app holds the password");
    assert.equal(storedData(home)["setting.email.activeAccount"], account.id);
    savedAccount = account;
  });

  it("keeps the sent message over a restart, and removing the account deletes its keyring entry", async () => {
    await shutDown(app);
    app = await Desktop.launch({ home, apiBase: cloud.api });
    page = new EmailPage(app);
    await page.open();
    await page.folder("sent");
    const sent = await page.state();
    assert.equal(sent.rows.length, 1);
    assert.equal(sent.subject, "Quote attached");
    assert.deepEqual(sent.files, ["Báo giá Q4.txt"]);

    await app.click(".email-acct__current");
    await app.click(`.email-acct__row[data-account="${savedAccount.id}"] button[title="Remove account"]`);
    await app.waitFor("document.querySelector('[role=alertdialog], [role=dialog]')");
    await page.clickText("[role=alertdialog] button, [role=dialog] button", "Remove");
    await page.waitForToast("Account removed (local)");
    await app.waitFor("document.querySelector('.email-acct__mail')?.textContent !== 'lan@minhphat.vn'");
    for (let i = 0; i < 50 && keyring(`email.secret.${savedAccount.id}`) !== null; i++) await new Promise((r) => setTimeout(r, 100));
    assert.equal(keyring(`email.secret.${savedAccount.id}`), null);
  });
});
