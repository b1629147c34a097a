// The app shell on the real binary: first start, rail and apps catalog, language, theme, window
// buttons, toasts, and settings that outlive a run (plain store file on disk).

import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { dataFile, removeHome, seedData, seedSettings, shutDown, storedData, windowGone, writeSettingLive } from "../lib/appHome.mjs";
import { Desktop } from "../lib/desktop.mjs";

/** The shell as the tests see it: what it shows, and the controls a user would click. */
class ShellPage {
  constructor(app) {
    this.app = app;
  }

  async ready() {
    await this.app.waitFor("document.querySelector('.rail [data-view]') && document.querySelector('.titlebar')");
  }

  /** Closes the window with the title bar's close button, as a user does, and waits for it to go. */
  async closeFromTitleBar() {
    try {
      await this.clickInPage(".winbtn--close");
    } catch {
      // The window may go away before the driver has answered.
    }
    assert.ok(await windowGone(this.app), "the window is still open");
  }

  /**
   * Clicks from inside the page. For buttons that hide the window: a driver click waits for the
   * page to paint again, which a minimised window may never do.
   */
  async clickInPage(css) {
    const clicked = await this.app.session.execute(
      `const button = document.querySelector(arguments[0]); button?.click(); return !!button;`,
      [css],
    );
    assert.ok(clicked, `no ${css}`);
  }

  /** One snapshot of the visible texts and state, taken in a single script run. */
  snapshot() {
    return this.app.session.execute(`
      const text = (css) => document.querySelector(css)?.textContent ?? null;
      const views = (css) => Array.from(document.querySelectorAll(css + " [data-view]")).map((b) => b.dataset.view);
      return {
        active: document.querySelector("[data-active-view]")?.dataset.activeView ?? null,
        windowName: text(".titlebar__name"),
        dock: views(".rail__dock"),
        foot: views(".rail__foot"),
        railLabels: Array.from(document.querySelectorAll(".rail [data-view]")).map((b) => b.getAttribute("aria-label")),
        status: text(".statusbar"),
        heading: text(".view h1"),
        theme: document.documentElement.getAttribute("data-theme"),
        railExpanded: document.querySelector(".rail").classList.contains("rail--expanded"),
      };`);
  }

  writeSetting(key, value) {
    return writeSettingLive(this.app, key, value);
  }

  async windowState(name) {
    const answer = await this.app.invoke(`plugin:window|${name}`, {});
    assert.equal(answer.ok, true, answer.error);
    return answer.value;
  }

  async waitForWindow(name, expected) {
    const end = Date.now() + 5000;
    for (;;) {
      const value = await this.windowState(name);
      if (value === expected) return;
      if (Date.now() > end) assert.fail(`${name} stayed ${value}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }
}

/**
 * A home whose data file says the first-start overlays (the tour, the sign-in invitation of the
 * automatic daily claim) were already dealt with, so they do not cover the shell under test.
 */
function seedHome(home) {
  if (!existsSync(dataFile(home))) seedSettings(home, { "tour.seen": true, "token.autoDaily": false });
}

async function launchShell(home) {
  seedHome(home);
  const app = await Desktop.launch({ home });
  const page = new ShellPage(app);
  await page.ready();
  return { app, page };
}

describe("app shell", () => {
  let home;
  let app;
  let page;
  before(async () => {
    home = mkdtempSync(join(tmpdir(), "korvane-shell-"));
    ({ app, page } = await launchShell(home));
  });
  after(async () => {
    if (app) await shutDown(app);
    await removeHome(home);
  });

  it("opens on Files with Files and AI Chat on the rail", async () => {
    const shown = await page.snapshot();
    assert.equal(shown.active, "files");
    assert.equal(shown.windowName, "KVN - Korvane · Files");
    assert.deepEqual(shown.dock, ["files", "chat"]);
    assert.deepEqual(shown.foot, ["apps", "settings", "referral"]);
    assert.equal(shown.theme, null);
    assert.match(shown.status, /Files stay on your device.*AI runs in the cloud \(tokens\).*zero-retention.*Files.*v0\.1\.0 · 1022-1019/);
    const logo = await app.session.execute(
      `const img = document.querySelector(".rail__logo img"); return [img.alt, img.complete && img.naturalWidth > 0];`,
    );
    assert.deepEqual(logo, ["Korvane", true]);
  });


  it("lays text out in the one family its font list comes to here, drawn as the whole list draws it", async () => {
    const tokens = readFileSync(new URL("../../ui/kit/tokens.css", import.meta.url), "utf8");
    const pageList = /--font:\s*([^;]+);/.exec(tokens)[1].trim();
    const drawn = await app.session.execute(
      `const font = getComputedStyle(document.documentElement).getPropertyValue("--font").trim();
       const width = (family, weight, size) => {
         const span = document.createElement("span");
         span.style.cssText = "position:absolute;visibility:hidden;white-space:nowrap";
         span.style.fontFamily = family;
         span.style.fontWeight = weight;
         span.style.fontSize = size + "px";
         span.textContent = "Hóa đơn GTGT — Quarterly revenue 1,234,567₫ WMiil";
         document.body.append(span);
         const w = span.getBoundingClientRect().width;
         span.remove();
         return w;
       };
       const sizes = [];
       for (const weight of [400, 600, 700]) for (const size of [12, 14, 20]) sizes.push([width(font, weight, size), width(arguments[0], weight, size)]);
       return { font, sizes };`,
      [pageList],
    );
    assert.match(drawn.font, /^"[^",]+", sans-serif$/, `the page's list is not narrowed: ${drawn.font}`);
    for (const [narrowed, whole] of drawn.sizes) assert.equal(narrowed, whole, `${drawn.font} draws another face than ${pageList}`);
  });
  it("puts an app enabled in the catalog on the rail and takes it off when disabled", async () => {
    await app.click('.rail [data-view="apps"]');
    await app.waitFor("document.querySelector('[data-active-view=apps] [data-tab=discover]')");
    await app.click('[data-tab="discover"]');
    await app.click('[data-app="accounting"] .pill');
    await app.waitFor("document.querySelector('.rail__dock [data-view=accounting]')");
    assert.deepEqual((await page.snapshot()).dock, ["files", "chat", "accounting"]);
    assert.deepEqual(storedData(app.home)["setting.apps.enabled"], { files: true, chat: true, accounting: true });

    await app.click('.rail__dock [data-view="accounting"]');
    assert.equal((await page.snapshot()).active, "accounting");

    await app.click('.rail [data-view="apps"]');
    await app.waitFor("document.querySelector('[data-app=chat] .manage__button')");
    await app.click('[data-app="chat"] .manage__button');
    await app.click("[role=menu].kit-menu .kit-menu__item--danger");
    await app.waitFor("!document.querySelector('.rail__dock [data-view=chat]')");
    assert.deepEqual((await page.snapshot()).dock, ["files", "accounting"]);
    assert.deepEqual(storedData(app.home)["setting.apps.enabled"], { files: true, chat: false, accounting: true });
  });

  it("cycles the theme dark → light → system → dark and applies it", async () => {
    const prefersLight = await app.session.execute(`return matchMedia("(prefers-color-scheme: light)").matches;`);
    for (const [stored, attribute] of [
      ["light", "light"],
      ["system", prefersLight ? "light" : null],
      ["dark", null],
    ]) {
      await app.click(".theme-button");
      await app.waitFor(`document.querySelector(".theme-button").dataset.themeValue === ${JSON.stringify(stored)}`);
      await app.waitFor(`document.documentElement.getAttribute("data-theme") === ${JSON.stringify(attribute)}`);
      assert.equal(storedData(app.home)["setting.theme"], stored);
    }
    const background = () => app.session.execute(`return getComputedStyle(document.querySelector(".view")).backgroundColor;`);
    assert.equal(await background(), "rgb(11, 17, 28)");
    await app.click(".theme-button");
    await app.waitFor(`document.documentElement.getAttribute("data-theme") === "light"`);
    assert.equal(await background(), "rgb(255, 255, 255)");
    await page.writeSetting("theme", "dark");
    await app.waitFor(`document.documentElement.getAttribute("data-theme") === null`);
  });

  it("scales the whole page with the text size chosen in Settings", async () => {
    const width = () => app.session.execute("return innerWidth;");
    const full = await width();
    await app.click('.rail [data-view="settings"]');
    const choose = async (label) => {
      const chosen = await app.session.execute(
        `const radio = Array.from(document.querySelectorAll('[data-row="ui.fontSize"] [role=radio]')).find((r) => r.textContent.trim() === arguments[0]);
         radio?.click();
         return !!radio;`,
        [label],
      );
      assert.ok(chosen, `no text size ${label}`);
    };
    // The choice answers once the stored value has been read.
    await app.waitFor(`document.querySelector('[data-row="ui.fontSize"] [role=radio]:not([disabled])')`);
    // The page lays out in fewer, larger CSS pixels.
    await choose("Large");
    await app.waitFor(`Math.abs(innerWidth - ${full} / 1.15) <= 1`);
    assert.equal(storedData(app.home)["setting.ui.fontSize"], "lg");
    await choose("Medium");
    await app.waitFor(`innerWidth === ${full}`);
    assert.deepEqual(await app.invoke("plugin:webview|set_zoom", { percent: 20 }), {
      ok: false,
      error: "The zoom 20% is outside 50% to 300%.",
    });
    assert.equal(await width(), full);
    await app.click('.rail [data-view="files"]');
  });

  it("shows a toast and removes it 5 seconds later", async () => {
    // A signed-out start also raises the low-balance toast: look for this one by its text.
    const ours = `Array.from(document.querySelectorAll(".toast")).find((t) => t.textContent.startsWith("Saved"))`;
    await app.session.execute(`
      window.__toastAt = performance.now();
      window.dispatchEvent(new CustomEvent("korvane:toast", { detail: { title: "Saved", body: "3 contacts imported" } }));
      return true;`);
    await app.waitFor(ours, 2000);
    const shown = await app.session.execute(`
      const host = document.querySelector(".toasts");
      return [host.getAttribute("aria-live"), (${ours}).textContent];`);
    assert.deepEqual(shown, ["polite", "Saved3 contacts imported"]);
    const gone = await app.evalAsync(`
      while (${ours}) await new Promise((r) => setTimeout(r, 20));
      return performance.now() - window.__toastAt;`);
    assert.ok(gone.v >= 4950 && gone.v < 6000, `the toast left after ${gone.v} ms`);
  });

  it("maximises, restores and minimises the window from the title bar", async () => {
    assert.equal(await page.windowState("is_maximized"), true);
    await app.click(".winbtn--max");
    await page.waitForWindow("is_maximized", false);
    await app.click(".winbtn--max");
    await page.waitForWindow("is_maximized", true);

    // A double-click on the empty title bar toggles maximise too.
    const doubleClick = `document.querySelector(".titlebar__spacer").dispatchEvent(new MouseEvent("dblclick", { bubbles: true })); return true;`;
    await app.session.execute(doubleClick);
    await page.waitForWindow("is_maximized", false);
    await app.session.execute(doubleClick);
    await page.waitForWindow("is_maximized", true);

    await page.clickInPage(".winbtn--min");
    await page.waitForWindow("is_minimized", true);
    await app.invoke("plugin:window|show", {});
    await page.waitForWindow("is_minimized", false);
  });

  it("only minimises on close while ui.trayOnClose is on", async () => {
    await page.writeSetting("ui.trayOnClose", true);
    await page.clickInPage(".winbtn--close");
    await page.waitForWindow("is_minimized", true);
    assert.equal(await page.windowState("is_visible"), true);
    await app.invoke("plugin:window|show", {});
    await page.waitForWindow("is_minimized", false);
  });
});

describe("app shell across runs", () => {
  let home;
  before(() => {
    home = mkdtempSync(join(tmpdir(), "korvane-shell-"));
  });
  after(() => removeHome(home));

  it("switches to Vietnamese everywhere at once and keeps it after a restart", async () => {
    const first = await launchShell(home);
    try {
      await first.app.click('.rail [data-view="apps"]');
      await first.app.waitFor("document.querySelector('[data-active-view=apps] h1')");
      await first.page.writeSetting("lang", "vi");
      await first.app.waitFor(`document.querySelector(".titlebar__name").textContent.endsWith("Ứng dụng")`);
      const shown = await first.page.snapshot();
      assert.equal(shown.windowName, "KVN - Korvane · Ứng dụng");
      assert.equal(shown.heading, "Ứng dụng");
      assert.deepEqual(shown.railLabels, ["Quản lý file", "Trò chuyện AI", "Ứng dụng", "Cài đặt", "Giới thiệu & thưởng"]);
      assert.match(shown.status, /Tệp nằm trên máy của bạn.*AI chạy trên cloud \(token\).*không lưu trữ.*Ứng dụng/);
    } finally {
      await shutDown(first.app);
    }
    assert.equal(storedData(home)["setting.lang"], "vi");

    const second = await launchShell(home);
    try {
      await second.app.waitFor(`document.querySelector(".titlebar__name").textContent === "KVN - Korvane · Ứng dụng"`);
      // The catalog's code is fetched as the view first opens.
      await second.app.waitFor("document.querySelector('[data-active-view=apps] h1')");
      const shown = await second.page.snapshot();
      assert.equal(shown.active, "apps");
      assert.equal(shown.heading, "Ứng dụng");
      assert.equal(shown.railLabels[0], "Quản lý file");
    } finally {
      await shutDown(second.app);
    }
  });

  it("reads in the next run the settings the shell wrote in this one", async () => {
    const first = await launchShell(home);
    try {
      await first.page.writeSetting("lang", "en");
      await first.app.click('.rail [data-view="referral"]');
      await first.app.click(".rail__toggle");
      await first.app.click(".theme-button");
      await first.app.click('.rail [data-view="apps"]');
      await first.app.waitFor("document.querySelector('[data-tab=discover]')");
      await first.app.click('[data-tab="discover"]');
      await first.app.click('[data-app="crm"] .pill');
      await first.app.waitFor("document.querySelector('.rail__dock [data-view=crm]')");
      await first.app.click('.rail [data-view="settings"]');
      await first.app.waitFor(`document.documentElement.getAttribute("data-theme") === "light"`);
      // Right away: the close waits for the writes still on their way.
      await first.page.closeFromTitleBar();
    } finally {
      await shutDown(first.app);
    }
    const stored = storedData(home);
    assert.equal(stored["setting.ui.activeModule"], "settings");
    assert.equal(stored["setting.ui.railExpanded"], true);
    assert.equal(stored["setting.theme"], "light");
    assert.deepEqual(stored["setting.apps.enabled"], { files: true, chat: true, crm: true });

    const second = await launchShell(home);
    try {
      await second.app.waitFor(`document.querySelector("[data-active-view]").dataset.activeView === "settings"`);
      await second.app.waitFor(`document.documentElement.getAttribute("data-theme") === "light"`);
      await second.app.waitFor(`document.querySelector(".rail--expanded .rail__dock [data-view=crm]")`);
      const shown = await second.page.snapshot();
      assert.deepEqual(shown.dock, ["files", "chat", "crm"]);
      assert.equal(shown.windowName, "KVN - Korvane · Settings");
    } finally {
      await shutDown(second.app);
    }
  });

  it("closes the window from the close button", async () => {
    const run = await launchShell(home);
    try {
      await run.page.writeSetting("ui.trayOnClose", false);
      await run.page.closeFromTitleBar();
    } finally {
      await shutDown(run.app);
    }
  });
});

describe("a view whose stored data it cannot draw", () => {
  let home;
  let app;
  before(() => {
    home = mkdtempSync(join(tmpdir(), "korvane-shell-damaged-"));
    // The last run ended in AI Chat, whose stored conversation lacks its messages.
    seedSettings(home, { "tour.seen": true, "token.autoDaily": false, "ui.activeModule": "chat" });
    seedData(home, { "chat.threads": [null, { id: "thr_damaged", title: "Damaged" }] });
  });
  after(async () => {
    if (app) await shutDown(app);
    await removeHome(home);
  });

  it("keeps the window: the view says so in its place, and the title bar and the rail still lead elsewhere", async () => {
    ({ app } = await launchShell(home));
    // The view area holds either the view (once it reads such records) or the note in its place.
    await app.waitFor(`document.querySelector("[data-active-view=chat]")?.childElementCount > 0`);
    const shown = await app.session.execute(`return {
      note: document.querySelector("[data-active-view=chat] .kit-empty__title")?.textContent ?? null,
      windowName: document.querySelector(".titlebar__name").textContent,
    };`);
    assert.equal(shown.windowName, "KVN - Korvane · AI Chat");
    if (shown.note !== null) assert.equal(shown.note, "This view can't be shown");

    await app.click('.rail [data-view="settings"]');
    await app.waitFor(`document.querySelector("[data-active-view=settings] h1")`);
    // The damaged conversation is still on disk, for a fix or a restore.
    assert.deepEqual(storedData(home)["chat.threads"], [null, { id: "thr_damaged", title: "Damaged" }]);
  });
});
