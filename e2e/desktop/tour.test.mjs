// The product tour and the daily reward card on the real binary: the first-start tour, the
// remembered "seen" flag across runs, the help button, the spotlight on the rail, and the card a
// daily claim against korvane-cloud brings up. With KORVANE_SHOTS=<folder> it leaves screenshots there.

import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { removeHome, seedSettings, shutDown, storedData, writeSettingLive } from "../lib/appHome.mjs";
import { forgetSignIn, startCloud, stopCloud } from "../lib/cloudService.mjs";
import { Desktop } from "../lib/desktop.mjs";
import { launchApp } from "../lib/launchApp.mjs";
import { SignInDialog } from "../pages/signInDialog.mjs";
import { TOUR, TourPage } from "../pages/tour.mjs";
import { Wallet } from "../pages/wallet.mjs";

describe("product tour", () => {
  let home;
  let app;
  let page;
  before(() => {
    home = mkdtempSync(join(tmpdir(), "korvane-tour-"));
    // A signed-out start would also open the sign-in dialog from the automatic daily claim.
    seedSettings(home, { "token.autoDaily": false });
  });
  after(async () => {
    if (app) await shutDown(app);
    await removeHome(home);
  });

  it("opens by itself about 0.7 s after a first start", async () => {
    app = await Desktop.launch({ home });
    page = new TourPage(app);
    const seenAt = await app.evalAsync(`
      const firstLook = performance.now();
      const shownAtFirstLook = !!${TOUR};
      while (!${TOUR}) await new Promise((r) => setTimeout(r, 10));
      return { firstLook, shownAtFirstLook, shown: performance.now() };`);
    assert.equal(seenAt.ok, true, seenAt.e);
    const { firstLook, shownAtFirstLook, shown } = seenAt.v;
    console.log(`tour shown ${Math.round(shown)} ms after the page started loading (first look at ${Math.round(firstLook)} ms)`);
    if (firstLook < 650) assert.equal(shownAtFirstLook, false, "the tour was there before 0.7 s");
    assert.ok(shown >= 700 && shown < 3000, `the tour showed ${shown} ms after the page started`);

    const tour = await page.tour();
    assert.equal(tour.counter, "1 of 5");
    assert.equal(tour.title, "Welcome to Korvane");
    assert.deepEqual(tour.buttons, ["Skip", "Next"]);
    assert.equal(tour.spot, null);
    assert.deepEqual(storedData(home)["setting.tour.seen"], undefined);
  });

  it("walks the steps with the spotlight on the rail, the token chip and the avatar", async () => {
    await page.settled();
    await page.shot("dark-en-step1");
    await page.press("Next");
    await page.waitForStep("2 of 5");
    await page.settled();
    const second = await page.tour();
    assert.deepEqual(second.buttons, ["Skip", "Back", "Next"]);
    assert.deepEqual(
      second.spot,
      { top: second.rail.top - 6, left: second.rail.left - 6, width: second.rail.width + 12, height: second.rail.height + 12 },
      `spotlight ${JSON.stringify(second.spot)} around the rail ${JSON.stringify(second.rail)}`,
    );
    assert.equal(second.popover.left, second.spot.left + second.spot.width + 14);
    assert.equal(second.popover.width, 300);
    await page.shot("dark-en-step2");

    for (const [counter, title] of [
      ["3 of 5", "Your tokens"],
      ["4 of 5", "Settings & language"],
    ]) {
      await page.press("Next");
      await page.waitForStep(counter);
      await page.settled();
      const shown = await page.tour();
      assert.equal(shown.title, title);
      assert.ok(shown.spot, `a spotlight on step ${counter}`);
      const { popover } = shown;
      assert.ok(popover.left >= 12 && popover.left + popover.width <= shown.window.width - 12, `card ${JSON.stringify(popover)} inside the width`);
      // The whole card, buttons included, stays 12 px inside the window.
      assert.ok(popover.top >= 12 && popover.top + popover.height <= shown.window.height - 12, `card ${JSON.stringify(popover)} inside the height`);
      await page.shot(`dark-en-step${counter[0]}`);
    }
    await page.press("Next");
    await page.waitForStep("5 of 5");
    assert.deepEqual((await page.tour()).buttons, ["Skip", "Back", "Done"]);
    for (const counter of ["4 of 5", "3 of 5", "2 of 5"]) {
      await page.press("Back");
      await page.waitForStep(counter);
    }
  });

  it("Skip closes the tour and writes tour.seen to the data file", async () => {
    await page.press("Skip");
    await app.waitFor(`!${TOUR}`, 3000);
    await app.waitFor("true");
    const end = Date.now() + 3000;
    while (storedData(home)["setting.tour.seen"] !== true && Date.now() < end) await new Promise((r) => setTimeout(r, 100));
    assert.equal(storedData(home)["setting.tour.seen"], true);
  });

  it("the ? button restarts it at step 1, in every theme and language", async () => {
    for (const [theme, lang, counter, title] of [
      ["light", "en", "1 of 5", "Welcome to Korvane"],
      ["dark", "vi", "1 / 5", "Chào mừng đến Korvane"],
      ["light", "vi", "1 / 5", "Chào mừng đến Korvane"],
      ["dark", "en", "1 of 5", "Welcome to Korvane"],
    ]) {
      await writeSettingLive(app, "theme", theme);
      await writeSettingLive(app, "lang", lang);
      await app.waitFor(`document.documentElement.getAttribute("data-theme") === ${JSON.stringify(theme === "light" ? "light" : null)}`);
      await app.click(".help-button");
      await page.waitForStep(counter);
      assert.equal((await page.tour()).title, title);
      await page.settled();
      await page.shot(`${theme}-${lang}-step1`);
      await page.press(lang === "vi" ? "Tiếp" : "Next");
      await page.waitForStep(counter.replace("1", "2"));
      await page.settled();
      await page.shot(`${theme}-${lang}-step2`);
      // The overlay covers the title bar, so this "?" press comes from inside the page.
      await app.session.execute(`document.querySelector(".help-button").click(); return true;`);
      await page.waitForStep(counter);
      await page.press(lang === "vi" ? "Bỏ qua" : "Skip");
      await app.waitFor(`!${TOUR}`, 3000);
    }
  });

  it("stays closed on the next start and opens again from the ? button", async () => {
    await shutDown(app);
    app = await Desktop.launch({ home });
    page = new TourPage(app);
    await app.waitFor("document.querySelector('.help-button')");
    await new Promise((r) => setTimeout(r, 2000));
    assert.equal(await page.tour(), null);
    await app.click(".help-button");
    await page.waitForStep("1 of 5");
    // The window-wide keys act on the open tour.
    await app.session.execute(`window.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowRight" })); return true;`);
    await page.waitForStep("2 of 5");
    await app.session.execute(`window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" })); return true;`);
    await app.waitFor(`!${TOUR}`, 3000);
  });

  it("keeps the spotlight on the rail while the window changes size", async () => {
    await app.click(".help-button");
    await page.waitForStep("1 of 5");
    await page.press("Next");
    await page.waitForStep("2 of 5");
    const before = await page.tour();
    const unmaximized = await app.invoke("plugin:window|unmaximize", {});
    assert.equal(unmaximized.ok, true, unmaximized.error);
    await app.waitFor(`innerHeight !== ${before.window.height}`, 5000);
    await page.settled();
    const after = await page.tour();
    assert.notEqual(after.rail.height, before.rail.height);
    assert.deepEqual(after.spotTarget, {
      top: after.rail.top - 6,
      left: after.rail.left - 6,
      width: after.rail.width + 12,
      height: after.rail.height + 12,
    });
    await app.invoke("plugin:window|maximize", {});
  });
});

describe("first start while signed out", () => {
  let home;
  let app;
  before(() => {
    forgetSignIn();
    home = mkdtempSync(join(tmpdir(), "korvane-tour-first-"));
  });
  after(async () => {
    if (app) await shutDown(app);
    await removeHome(home);
  });

  it("shows one dialog at a time: the tour first, the sign-in invitation after it, and no low-balance warning", async () => {
    app = await Desktop.launch({ home });
    const page = new TourPage(app);
    // Counts the open modal dialogs on every change of the page, from now on.
    await app.session.execute(`
      const count = () => document.querySelectorAll('[role="dialog"][aria-modal="true"]').length;
      const toasts = () => Array.from(document.querySelectorAll(".toast__body")).map((t) => t.textContent);
      window.__dialogs = { most: count(), seen: [], toasts: toasts() };
      new MutationObserver(() => {
        for (const text of toasts()) if (!window.__dialogs.toasts.includes(text)) window.__dialogs.toasts.push(text);
        const open = Array.from(document.querySelectorAll('[role="dialog"][aria-modal="true"]'));
        window.__dialogs.most = Math.max(window.__dialogs.most, open.length);
        for (const d of open) {
          const name = d.getAttribute("aria-label") ?? document.getElementById(d.getAttribute("aria-labelledby"))?.textContent;
          if (!window.__dialogs.seen.includes(name)) window.__dialogs.seen.push(name);
        }
      }).observe(document.body, { childList: true, subtree: true });
      return true;`);
    await page.waitForStep("1 of 5");
    // The automatic daily claim has long asked for a sign-in by now; it must wait behind the tour.
    await new Promise((r) => setTimeout(r, 1500));
    assert.equal(await app.session.execute(`return document.querySelector(".signin-card") === null;`), true, "the sign-in dialog opened over the tour");
    await page.shot("first-start-tour-alone");
    await page.press("Skip");
    await app.waitFor(`!${TOUR} && document.querySelector(".signin-card input[type=email]")`, 5000);
    await page.shot("first-start-signin-after-tour");
    const dialogs = await app.session.execute(`return window.__dialogs;`);
    assert.equal(dialogs.most, 1, `dialogs open together: ${JSON.stringify(dialogs)}`);
    assert.deepEqual(dialogs.seen, ["Product tour", "Sign in / Create account"]);
    assert.deepEqual(dialogs.toasts.filter((text) => text.includes("tokens left")), [], "a signed-out start warned about its balance");
  });
});

describe("daily reward card", () => {
  let cloud;
  let dataDir;
  let home;
  let app;
  let page;
  let wallet;

  before(async () => {
    dataDir = mkdtempSync(join(tmpdir(), "korvane-tour-cloud-"));
    cloud = await startCloud(dataDir);
    forgetSignIn();
    home = mkdtempSync(join(tmpdir(), "korvane-tour-"));
    app = await launchApp({ home, settings: { "tour.seen": true }, cloud });
    page = new TourPage(app);
    wallet = new Wallet(app);
  });

  after(async () => {
    if (app) await shutDown(app);
    if (home) await removeHome(home);
    await stopCloud(cloud);
    if (dataDir) rmSync(dataDir, { recursive: true, force: true });
  });

  const amountOf = `Number(document.querySelector(".chip.token .chip__amount").textContent.replace(/,/g, ""))`;

  /** Signs in through the sign-in dialog a claim opened; the wallet then shows the balance, unclaimed. */
  async function signIn(email) {
    await app.waitFor("document.querySelector('.signin-card input[type=email]')");
    await new SignInDialog(app).signIn(dataDir, email);
    await wallet.waitFor("balance > 0 && claimable");
  }

  it("a daily claim shows the granted amount for 2.6 s", async () => {
    // The automatic claim of a signed-out start asks the user to sign in.
    await signIn("reward-one@example.com");
    const before = await app.session.execute(`return ${amountOf};`);

    // Stamps the card's arrival and departure from inside the page.
    await app.session.execute(`
      window.__card = {};
      new MutationObserver(() => {
        const card = document.querySelector(".reward-card");
        if (card && !window.__card.shown) window.__card = { shown: performance.now(), text: card.textContent };
        if (!card && window.__card.shown && !window.__card.gone) window.__card.gone = performance.now();
      }).observe(document.body, { childList: true, subtree: true });
      return true;`);
    await wallet.claim();
    await app.waitFor("window.__card.gone", 8000);
    const card = await app.session.execute(`return window.__card;`);
    const after = await app.session.execute(`return ${amountOf};`);
    const granted = after - before;
    assert.ok(granted > 0, "the claim added tokens");
    assert.equal(card.text.replace(/[✦×]/g, ""), `+${granted.toLocaleString("en-US")}Daily free tokens`);
    const lifetime = card.gone - card.shown;
    console.log(`reward card shown for ${Math.round(lifetime)} ms`);
    assert.ok(lifetime >= 2550 && lifetime < 3300, `the card stayed ${lifetime} ms`);
    const live = await app.session.execute(
      `const r = document.querySelector(".reward-live"); return [r.getAttribute("role"), r.getAttribute("aria-live")];`,
    );
    assert.deepEqual(live, ["status", "polite"]);
  });

  for (const theme of ["dark", "light"]) {
    it(`another account's claim shows the card again (${theme} theme) until it is dismissed`, async () => {
      // Signing out is the Settings view's button: the same steps, from inside the page.
      const out = await app.evalAsync(
        `await window.__KORVANE_HOST__.invoke("keychain_delete", { key: "jwt" });
         window.dispatchEvent(new CustomEvent("korvane:setting", { detail: { key: "auth.jwt" } }));
         return true;`,
      );
      assert.equal(out.ok, true, out.e);
      await app.waitFor(`${amountOf} === 0`);
      // A sign-out is the user's choice: the sign-in dialog does not come straight back.
      await new Promise((r) => setTimeout(r, 1000));
      assert.equal(await app.session.execute(`return document.querySelector(".signin-card") === null;`), true);
      await writeSettingLive(app, "theme", theme);
      // Claiming while signed out opens the sign-in dialog.
      await wallet.claim();
      await signIn(`reward-${theme}@example.com`);
      await wallet.claim();
      await app.waitFor("document.querySelector('.reward-card')", 5000);
      await page.shot(`reward-${theme}`);
      await app.click(".reward-card__close");
      await app.waitFor("!document.querySelector('.reward-card')", 500);
    });
  }
});
