// Marketing content studio on the real binary against a real korvane-cloud: a post is written
// (Variant A), two other takes are asked for at once, everything lands in the history, the post
// is scheduled and exported to a file on disk, and history and schedule outlive a restart. In
// Vietnamese the prompt stays English and the answer language travels on its own.
//
// With KORVANE_SHOTS=<folder> the run also leaves screenshots of the view in both languages and
// both themes there.

import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { removeHome, saveShot, seedSettings, shutDown, storedData, writeSettingLive } from "../lib/appHome.mjs";
import { forgetSignIn, startCloud, stopCloud } from "../lib/cloudService.mjs";
import { Desktop } from "../lib/desktop.mjs";
import { SignInDialog } from "../pages/signInDialog.mjs";

const EMAIL = "marketing-e2e@example.com";
const BRIEF = "Mango cold brew launch\nTwo-for-one this Saturday at the riverside shop.";

/** The studio as a user sees and drives it. */
class StudioPage {
  constructor(app) {
    this.app = app;
  }

  async open() {
    await this.app.waitFor("document.querySelector('.rail [data-view=marketing]')");
    await this.app.click('.rail [data-view="marketing"]');
    await this.app.waitFor("document.querySelector('.mk-view textarea[name=brief]')");
  }

  balance() {
    return this.app.session.execute(
      `const amount = document.querySelector(".chip.token .chip__amount")?.textContent;
       return amount === undefined ? null : Number(amount.replace(/,/g, ""));`,
    );
  }

  state() {
    return this.app.session.execute(`
      const text = (css) => document.querySelector(css)?.textContent ?? null;
      const all = (css) => Array.from(document.querySelectorAll(css)).map((e) => e.textContent);
      return {
        a: text(".mk-result .mk-text"),
        aError: text(".mk-result .mk-error"),
        meta: text(".mk-result .mk-meta"),
        b: text(".mk-variant--B .mk-text"),
        c: text(".mk-variant--C .mk-text"),
        bError: text(".mk-variant--B .mk-error"),
        cError: text(".mk-variant--C .mk-error"),
        abRows: all(".mk-ab__row").length,
        history: all(".mk-history__title"),
        agenda: all(".mk-agenda__entry"),
      };`);
  }

  shoot(name) {
    return saveShot(this.app, name);
  }
}

/** The stored history and schedule, once the data layer has written them. */
async function waitForStored(home, check, what) {
  const end = Date.now() + 10000;
  for (;;) {
    const data = storedData(home);
    if (check(data)) return data;
    if (Date.now() > end) assert.fail(`the data file never held ${what}: ${JSON.stringify(data["marketing.outputs"]?.slice?.(0, 3))}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

let cloud;
let cloudDir;

before(async () => {
  cloudDir = mkdtempSync(join(tmpdir(), "korvane-marketing-cloud-"));
  cloud = await startCloud(cloudDir);
  forgetSignIn();
});

after(async () => {
  await stopCloud(cloud);
  if (cloudDir) rmSync(cloudDir, { recursive: true, force: true });
});

describe("Marketing content studio", () => {
  let home;
  let outDir;
  let app;
  let page;

  before(async () => {
    home = mkdtempSync(join(tmpdir(), "korvane-marketing-home-"));
    outDir = mkdtempSync(join(tmpdir(), "korvane-marketing-out-"));
    seedSettings(home, {
      "tour.seen": true,
      "token.autoDaily": false,
      "apps.enabled": { files: true, chat: true, marketing: true },
      "marketing.channels": { facebook: true, linkedin: false, instagram: true },
    });
    app = await Desktop.launch({ home, apiBase: cloud.api });
    page = new StudioPage(app);
  });

  after(async () => {
    await app?.close();
    if (outDir) rmSync(outDir, { recursive: true, force: true });
    if (home) await removeHome(home);
  });

  it("signs in and shows the templates, the seeded history and the empty result", async () => {
    await new SignInDialog(app).signIn(cloudDir, EMAIL);
    await page.open();
    await app.waitFor("document.querySelectorAll('.mk-history__title').length === 5");
    assert.equal(await app.session.execute(`return document.querySelectorAll(".mk-template").length;`), 6);
    assert.ok(await app.session.execute(`return !!document.querySelector(".mk-results .kit-empty");`));
  });

  it("writes Variant A from the English prompt, spends its tokens and keeps it in the history", async () => {
    await app.waitFor("Number(document.querySelector('.chip.token .chip__amount')?.textContent.replace(/,/g, '')) > 0");
    const before = await page.balance();
    await app.fill(".mk-view textarea[name=brief]", BRIEF);
    await app.click(".mk-generate");
    await app.waitFor("/Used ~/.test(document.querySelector('.mk-result .mk-meta')?.textContent ?? '') || document.querySelector('.mk-result .mk-error')", 30000);
    const state = await page.state();
    assert.equal(state.aError, null);
    assert.match(state.a, /^Offline test answer: /);
    assert.match(state.a, /You asked: "Write marketing content of type "Facebook Post"\. Platform: Facebook\. Length: Medium\./);
    // The system prompt and the question: no context goes with Variant A.
    assert.match(state.a, /\(2 messages\)\.$/);
    const spent = Number(state.meta.match(/Used ~([\d,]+) tokens/)[1].replace(/,/g, ""));
    assert.ok(spent > 0);
    await app.waitFor(`Number(document.querySelector(".chip.token .chip__amount").textContent.replace(/,/g, "")) === ${before - spent}`);
    assert.equal(state.history[0], "Mango cold brew launch");
    const data = await waitForStored(home, (d) => d["marketing.outputs"]?.[0]?.title === "Mango cold brew launch", "the new draft");
    assert.equal(data["marketing.outputs"][0].content, state.a);
    assert.equal(data["marketing.outputs"][0].tokens, spent);
    assert.equal(data["marketing.outputs"].length, 6);
  });

  it("asks for variants B and C at once; each answers with Variant A as its context", async () => {
    // C (the lower card) first: B's card grows as its answer arrives and moves C's button, and the
    // driver clicks where a button was when it looked.
    await app.click(".mk-variant--C .mk-variant__generate");
    await app.click(".mk-variant--B .mk-variant__generate");
    await app.waitFor("['B', 'C'].every((l) => document.querySelector(`.mk-variant--${l} :is(.mk-text, .mk-error)`))", 30000);
    const state = await page.state();
    assert.deepEqual([state.bError, state.cError], [null, null]);
    for (const [letter, text] of [
      ["B", state.b],
      ["C", state.c],
    ]) {
      assert.match(text, new RegExp(`You asked: "Write AN ALTERNATIVE VERSION \\(variant ${letter}\\)`));
      // System prompt, Variant A as context, the question.
      assert.match(text, /\(3 messages\)\.$/);
    }
    assert.equal(state.abRows, 3);
    await waitForStored(
      home,
      (d) => ["Mango cold brew launch · Variant B", "Mango cold brew launch · Variant C"].every((title) => d["marketing.outputs"]?.some((item) => item.title === title)),
      "both variants",
    );
    await page.shoot("marketing-variants-en-dark");
  });

  it("schedules the post on the channels switched on", async () => {
    await app.fill(".mk-view input[name=publishDate]", "30/08/2026");
    await app.fill(".mk-view input[name=publishTime]", "08:15");
    await app.click(".mk-schedule");
    await app.waitFor("document.querySelectorAll('.mk-agenda__entry').length === 1");
    assert.deepEqual((await page.state()).agenda, ["30AugMango cold brew launchFacebook, Instagram · 08:15Scheduled"]);
    const data = await waitForStored(home, (d) => d["marketing.schedule"]?.length === 1, "the schedule entry");
    const [entry] = data["marketing.schedule"];
    assert.deepEqual([entry.date, entry.time, entry.channels, entry.st, entry.title], ["2026-08-30", "08:15", ["Facebook", "Instagram"], "sch", "Mango cold brew launch"]);
    assert.equal(entry.content, (await page.state()).a);
    assert.match(entry.id, /^mksch_/);
  });

  it("exports the post to a text file", async () => {
    const target = join(outDir, "post-mango-cold-brew-launch.txt");
    const queued = await app.invoke("automation:dialog_answer", { answer: target });
    assert.equal(queued.ok, true, queued.error);
    await app.click(".mk-result .mk-export");
    const end = Date.now() + 10000;
    while (!existsSync(target)) {
      assert.ok(Date.now() < end, "the export never reached the disk");
      await new Promise((r) => setTimeout(r, 100));
    }
    assert.equal(readFileSync(target, "utf8"), (await page.state()).a);
  });

  it("finds history and schedule again after a restart", async () => {
    await shutDown(app);
    app = await Desktop.launch({ home, apiBase: cloud.api });
    page = new StudioPage(app);
    await page.open();
    await app.waitFor("document.querySelectorAll('.mk-history__title').length === 8");
    const { history } = await page.state();
    assert.deepEqual(history.slice(0, 3).sort(), ["Mango cold brew launch", "Mango cold brew launch · Variant B", "Mango cold brew launch · Variant C"]);
    await app.session.execute(
      `Array.from(document.querySelectorAll(".mk-history__open")).find((b) => b.textContent.includes("Mango cold brew launch") && !b.textContent.includes("Variant")).click(); return true;`,
    );
    await app.waitFor("document.querySelectorAll('.mk-agenda__entry').length === 1");
    assert.deepEqual((await page.state()).agenda, ["30AugMango cold brew launchFacebook, Instagram · 08:15Scheduled"]);
    await writeSettingLive(app, "theme", "light");
    await page.shoot("marketing-result-en-light");
  });

  it("in Vietnamese sends the same English prompt and gets a Vietnamese answer", async () => {
    await writeSettingLive(app, "lang", "vi");
    await app.waitFor("document.querySelector('.mk-generate')?.textContent === 'Tạo nội dung'");
    await app.click(".mk-generate");
    await app.waitFor("/Đã dùng ~/.test(document.querySelector('.mk-result .mk-meta')?.textContent ?? '')", 30000);
    const { a } = await page.state();
    assert.match(a, /^Offline test answer \(câu trả lời thử ngoại tuyến\)/);
    assert.match(a, /Bạn đã hỏi: "Write marketing content of type "Facebook Post"\./);
    await page.shoot("marketing-result-vi-light");
    await writeSettingLive(app, "theme", "dark");
    await page.shoot("marketing-result-vi-dark");
  });
});
