// AI Chat on the real binary against a real korvane-cloud: a PDF attached from a temporary
// workspace folder goes out as context, the answer and its cost line come back and the balance
// drops; a request is stopped; the conversation outlives a restart; with history saving off
// nothing of a conversation reaches the disk.
//
// The service runs on a port of its own; the app is launched with its address.
// With KORVANE_SHOTS=<folder> the run also leaves screenshots of the view there.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { removeHome, saveShot, writeSettingLive } from "../lib/appHome.mjs";
import { forgetSignIn, startCloud, stopCloud } from "../lib/cloudService.mjs";
import { Desktop } from "../lib/desktop.mjs";
import { pdfWithText } from "../lib/documents.mjs";
import { SignInDialog } from "../pages/signInDialog.mjs";

const EMAIL = "chat-e2e@example.com";
const shots = process.env.KORVANE_SHOTS;

const appData = (home) => join(home, ".local/share/au.com.brelinq.marrowfen");
const dataFile = (home) => join(appData(home), "korvane-data.json");

/** Open TCP connections of the korvane process to the service's port. */
function appConnectionsTo(port) {
  const listed = spawnSync("ss", ["-tnpH", "state", "established", `( dport = :${port} )`], { encoding: "utf8" });
  assert.equal(listed.status, 0, listed.stderr);
  return listed.stdout.split("\n").filter((line) => line.includes('"korvane"')).length;
}

const REPORT_LINES = Array.from({ length: 40 }, (_, i) => `Line ${i + 1}: quarterly revenue for region ${i + 1} rose by ${i + 3} percent.`);
const REPORT_CHARS = REPORT_LINES.join(" ").length;

function seedHome(home, extra) {
  mkdirSync(appData(home), { recursive: true });
  writeFileSync(dataFile(home), JSON.stringify({ "setting.tour.seen": true, "setting.token.autoDaily": false, ...extra }));
}

function storedMap(home) {
  return existsSync(dataFile(home)) ? JSON.parse(readFileSync(dataFile(home), "utf8")) : {};
}

/** Every regular file under `folder` whose bytes contain `needle` (the program's socket is skipped). */
function filesContaining(folder, needle) {
  const found = [];
  for (const name of existsSync(folder) ? readdirSync(folder) : []) {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) found.push(...filesContaining(path, needle));
    else if (statSync(path).isFile() && readFileSync(path).includes(needle)) found.push(path);
  }
  return found;
}

let cloud;
let cloudDir;

before(async () => {
  cloudDir = mkdtempSync(join(tmpdir(), "korvane-chat-cloud-"));
  cloud = await startCloud(cloudDir);
  forgetSignIn();
});

after(async () => {
  await stopCloud(cloud);
  if (cloudDir) rmSync(cloudDir, { recursive: true, force: true });
});

/** The chat view as a user sees and drives it. */
class ChatPage {
  constructor(app) {
    this.app = app;
  }

  async clickText(css, text) {
    const clicked = await this.app.session.execute(
      `const el = Array.from(document.querySelectorAll(arguments[0])).find((e) => e.textContent.trim() === arguments[1]);
       el?.click();
       return !!el;`,
      [css, text],
    );
    assert.ok(clicked, `no ${css} reading ${text}`);
  }

  async open() {
    await this.app.waitFor("document.querySelector('.rail [data-view=chat]')");
    await this.app.click('.rail [data-view="chat"]');
    await this.app.waitFor("document.querySelector('.chat-view .chat-composer__field')");
  }

  async balance() {
    return this.app.session.execute(
      `const amount = document.querySelector(".chip.token .chip__amount")?.textContent;
       return amount === undefined ? null : Number(amount.replace(/,/g, ""));`,
    );
  }

  /** Types the question once, key by key, and sends it; the composer must keep every character. */
  async ask(question) {
    await this.app.type(".chat-composer__field", question);
    await new Promise((r) => setTimeout(r, 500));
    const composer = await this.composer();
    assert.deepEqual(composer, { value: question, canSend: true }, "the composer keeps the question typed into it");
    await this.app.click(".chat-send");
  }

  composer() {
    return this.app.session.execute(
      `return { value: document.querySelector(".chat-composer__field").value, canSend: !document.querySelector(".chat-send").disabled };`,
    );
  }

  state() {
    return this.app.session.execute(`
      const all = (css) => Array.from(document.querySelectorAll(css)).map((e) => e.textContent.trim());
      return {
        rows: all(".chat-row:not(.hide) .chat-row__title"),
        active: document.querySelector(".chat-row.active .chat-row__title")?.textContent ?? null,
        user: all(".chat-msg--user .chat-msg__text"),
        refs: all(".chat-msg--user .chat-ref"),
        answers: all(".chat-msg--assistant .chat-answer"),
        stopped: all(".chat-msg__stopped"),
        costs: all(".chat-msg__cost"),
        estimate: document.querySelector(".chat-estimate")?.textContent ?? null,
        start: !!document.querySelector(".chat-start"),
      };`);
  }

  writeSetting(key, value) {
    return writeSettingLive(this.app, key, value);
  }

  shoot(name) {
    return saveShot(this.app, name);
  }
}

describe("AI Chat with workspace documents", () => {
  let workspace;
  let home;
  let app;
  let page;
  const question = "What does the quarterly report say about revenue?";

  before(async () => {
    workspace = mkdtempSync(join(tmpdir(), "korvane-chat-workspace-"));
    writeFileSync(join(workspace, "report.pdf"), pdfWithText(REPORT_LINES));
    writeFileSync(join(workspace, "photo.png"), Buffer.from("not really a picture"));
    mkdirSync(join(workspace, "Archive"));
    home = mkdtempSync(join(tmpdir(), "korvane-chat-home-"));
    seedHome(home, { "setting.files.root": workspace });
    app = await Desktop.launch({ home, apiBase: cloud.api });
    page = new ChatPage(app);
  });

  after(async () => {
    await app?.close();
    if (workspace) rmSync(workspace, { recursive: true, force: true });
    if (home) await removeHome(home);
  });

  it("signs in and opens the start screen", async () => {
    await new SignInDialog(app).signIn(cloudDir, EMAIL);
    await page.open();
    assert.equal((await page.state()).start, true);
    await page.shoot("start-en-dark");
  });

  it("attaches the PDF, asks, shows the answer with its cost, and the balance drops by it", async () => {
    await app.waitFor("document.querySelector('.chip.token .chip__amount') && Number(document.querySelector('.chip.token .chip__amount').textContent.replace(/,/g, '')) > 0");
    const before = await page.balance();

    await app.click(".chat-composer__clip .iconbtn");
    await app.waitFor("document.querySelector('.chat-picker__row')");
    const rows = await app.session.execute(`return Array.from(document.querySelectorAll(".chat-picker__row")).map((r) => r.textContent);`);
    assert.equal(rows.length, 2, "files only, no folders");
    assert.ok(rows.some((row) => row.startsWith("photo.png") && row.includes("text can't be read")));
    assert.ok(rows.some((row) => row.startsWith("report.pdf") && !row.includes("text can't be read")));
    await page.clickText(".chat-picker__name", "report.pdf");
    await app.waitFor("document.querySelector('.chat-attachment:not(.unread)')");
    assert.match((await page.state()).estimate, /^Est\. ~\d+(\.\d)?k? tokens · incl\. 1 document$/);

    await page.ask(question);
    await app.waitFor("document.querySelector('.chat-msg__cost')", 30000);
    const state = await page.state();
    assert.deepEqual(state.user, [question]);
    assert.deepEqual(state.refs, ["report.pdf"]);
    assert.equal(state.active, question);
    assert.match(state.answers[0], /^Offline test answer/);
    // System prompt, the document context and the question: three messages.
    assert.match(state.answers[0], /\(3 messages\)/);
    const cost = state.costs[0].match(/^Used ~([\d,]+) tokens · cloud · zero-retention$/);
    assert.ok(cost, state.costs[0]);
    const spent = Number(cost[1].replace(/,/g, ""));
    assert.ok(spent > REPORT_CHARS / 4, `the PDF's text went out as context (${spent} tokens)`);
    await app.waitFor(`Number(document.querySelector(".chip.token .chip__amount").textContent.replace(/,/g, "")) === ${before - spent}`);
    await page.shoot("answer-en-dark");
  });

  it("stops a request that has not answered yet, and the service charges nothing for it", async () => {
    const token = await app.invoke("keychain_get", { key: "jwt" });
    assert.equal(token.ok, true, token.error);
    const authorization = `Bearer ${token.value}`;
    const served = async () => {
      const answer = await fetch(`${cloud.api}/tokens/balance`, { headers: { authorization } });
      assert.equal(answer.status, 200);
      return (await answer.json()).balance;
    };
    const shown = await served();
    await app.waitFor(`Number(document.querySelector(".chip.token .chip__amount")?.textContent.replace(/,/g, "")) === ${shown}`, 10000);
    // The wallet changes behind the app's back (today's grant taken elsewhere): the chip is stale
    // until something makes the app read the balance again.
    const claim = await fetch(`${cloud.api}/tokens/claim-daily`, { method: "POST", headers: { authorization } });
    assert.equal(claim.status, 200);
    const before = await served();
    assert.ok(before > shown, `the grant raised the balance (${shown} → ${before})`);
    // A paused service leaves the request open until the user stops it.
    cloud.kill("SIGSTOP");
    try {
      await page.ask("Take your time with this one.");
      await app.waitFor("document.querySelector('.chat-send.stop') && document.querySelector('.ai-typing')");
      assert.equal(appConnectionsTo(cloud.port), 1, "the request is open at the paused service");
      await app.click(".chat-send.stop");
      await app.waitFor("document.querySelector('.chat-msg__stopped')");
      // The stop reaches the service as a closed connection: the app holds none open to it any more.
      const deadline = Date.now() + 5000;
      while (appConnectionsTo(cloud.port) > 0) {
        assert.ok(Date.now() < deadline, "the app still holds its request to the service open after the stop");
        await new Promise((r) => setTimeout(r, 50));
      }
    } finally {
      cloud.kill("SIGCONT");
    }
    const state = await page.state();
    assert.deepEqual(state.stopped, ["Generation stopped."]);
    assert.equal(await app.session.execute(`return !!document.querySelector(".chat-send.stop");`), false);
    // The answer the service sends after all is not shown.
    await new Promise((r) => setTimeout(r, 1500));
    assert.equal((await page.state()).answers.length, 1);
    // The service saw the client leave and gave the hold back; after the stop the app read the
    // balance again, so the chip shows the service's figure.
    assert.equal(await served(), before);
    await app.waitFor(`Number(document.querySelector(".chip.token .chip__amount")?.textContent.replace(/,/g, "")) === ${before}`, 10000);
  });

  it("keeps the conversation after a restart", async () => {
    await app.close();
    app = await Desktop.launch({ home, apiBase: cloud.api });
    page = new ChatPage(app);
    await page.open();
    await app.waitFor("document.querySelectorAll('.chat-msg').length === 4");
    const state = await page.state();
    assert.equal(state.active, question);
    assert.deepEqual(state.user, [question, "Take your time with this one."]);
    assert.deepEqual(state.refs, ["report.pdf"]);
    assert.equal(state.answers.length, 1);
    assert.deepEqual(state.stopped, ["Generation stopped."]);
    const [stored] = storedMap(home)["chat.threads"];
    assert.equal(stored.messages.length, 4);
    assert.ok(!JSON.stringify(stored).includes("quarterly revenue for region"), "document text is never stored");
  });

  it("looks right in Vietnamese and in the light theme", { skip: !shots }, async () => {
    await page.writeSetting("lang", "vi");
    await page.shoot("answer-vi-dark");
    await page.writeSetting("theme", "light");
    await page.shoot("answer-vi-light");
    await app.click(".chat-new");
    await page.shoot("start-vi-light");
    await page.writeSetting("lang", "en");
    await page.shoot("start-en-light");
  });
});

describe("AI Chat with history saving off", () => {
  let home;
  let app;
  let page;
  const secret = "Secret acquisition plan for Q4";

  before(async () => {
    home = mkdtempSync(join(tmpdir(), "korvane-chat-private-"));
    seedHome(home, { "setting.privacy.saveChatHistory": false });
    app = await Desktop.launch({ home, apiBase: cloud.api });
    page = new ChatPage(app);
  });

  after(async () => {
    await app?.close();
    if (home) await removeHome(home);
  });

  it("answers and lists the conversation but writes nothing of it to disk", async () => {
    // Signing in again makes this block independent of what the keychain kept from the one above.
    await app.waitFor("document.querySelector('.rail [data-view=chat]')");
    await new SignInDialog(app).signIn(cloudDir, EMAIL);
    await page.open();
    await page.ask(secret);
    await app.waitFor("document.querySelector('.chat-msg__cost')", 30000).catch(async (error) => {
      throw new Error(`${error.message}: ${JSON.stringify(await page.state())} ${await app.session.execute("return document.querySelector('.chat-pane')?.textContent")}`);
    });
    await app.type(".chat-composer__field", "an unsent draft about the merger");
    await new Promise((r) => setTimeout(r, 1200));
    const state = await page.state();
    assert.deepEqual(state.rows, [secret]);

    const map = storedMap(home);
    assert.deepEqual(map["chat.threads"] ?? [], []);
    assert.equal(map["setting.chat.activeId"], undefined);
    assert.equal(map["setting.chat.drafts"], undefined);
    assert.deepEqual(filesContaining(appData(home), secret), []);
    assert.deepEqual(filesContaining(appData(home), "merger"), []);
  });

  it("has nothing to show after a restart", async () => {
    await app.close();
    app = await Desktop.launch({ home, apiBase: cloud.api });
    page = new ChatPage(app);
    await page.open();
    await new Promise((r) => setTimeout(r, 500));
    const state = await page.state();
    assert.deepEqual(state.rows, []);
    assert.equal(state.start, true);
  });
});
