// Toolbars at the sizes people use, on the real binary: the smallest window (860 x 560) with Large
// text in Vietnamese, and the maximised window in Vietnamese. In every view no toolbar control is
// narrower than what it shows, none lies over another, and none leaves its toolbar. (Pictures of
// the views at these sizes: e2e/tools/screenshot.mjs with --size.)

import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { removeHome, seedSettings, shutDown } from "../lib/appHome.mjs";
import { Desktop } from "../lib/desktop.mjs";

// The toolbars of each view: the bars of buttons and fields that must fit whatever the width.
const TOOLBARS = {
  files: [".titlebar", ".files-toolbar", ".bulk-bar", ".files-tree__head", ".assistant__head", ".preview__actions"],
  chat: [".titlebar", ".chat-side__head", ".chat-top", ".chat-composer__box", ".chat-composer__meta"],
  apps: [".titlebar", ".apps-tabs", ".apps-toolbar"],
  settings: [".titlebar"],
  referral: [".titlebar"],
};

/**
 * Runs in the page. For each toolbar shown: every control (a button, field or tab not inside
 * another control) must show all of its content, lie inside the toolbar and the window, and not
 * overlap another control. A path trail that scrolls is checked only for its current folder.
 */
const MEASURE = `
  const problems = [];
  const name = (el) => (el.getAttribute("aria-label") || el.textContent || el.placeholder || el.className).trim().slice(0, 40);
  const overlap = (a, b) => Math.max(0, Math.min(a.right, b.right) - Math.max(a.left, b.left)) * Math.max(0, Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top));
  for (const css of arguments[0]) {
    for (const bar of document.querySelectorAll(css)) {
      const box = bar.getBoundingClientRect();
      if (box.width === 0 || box.height === 0) continue;
      const controls = Array.from(bar.querySelectorAll("button, input, select, textarea, [role=tab]")).filter((el) => {
        if (el.parentElement.closest("button, [role=tab]") && el.parentElement.closest("button, [role=tab]") !== el) return false;
        if (el.closest(".crumbs") || el.closest("[hidden]")) return false;
        const r = el.getBoundingClientRect();
        return r.width > 0 && r.height > 0 && getComputedStyle(el).visibility !== "hidden";
      });
      const here = bar.querySelector(".crumbs__here");
      if (here) controls.push(here);
      for (const el of controls) {
        const r = el.getBoundingClientRect();
        const isField = el.matches("input, textarea, select");
        if (!isField && el.scrollWidth > el.clientWidth + 1)
          problems.push(css + ": " + name(el) + " shows " + el.clientWidth + " of its " + el.scrollWidth + " px");
        if (isField && r.width < 100) problems.push(css + ": field " + name(el) + " is " + Math.round(r.width) + " px wide");
        if (r.left < box.left - 1 || r.right > box.right + 1 || r.top < box.top - 1 || r.bottom > box.bottom + 1)
          problems.push(css + ": " + name(el) + " leaves its toolbar");
        if (r.left < -1 || r.right > innerWidth + 1) problems.push(css + ": " + name(el) + " leaves the window");
      }
      for (let i = 0; i < controls.length; i++)
        for (let j = i + 1; j < controls.length; j++) {
          const a = controls[i].getBoundingClientRect();
          const b = controls[j].getBoundingClientRect();
          if (overlap(a, b) > 1) problems.push(css + ": " + name(controls[i]) + " lies over " + name(controls[j]));
        }
    }
  }
  return problems;`;

async function openView(app, view) {
  await app.session.execute(`document.querySelector('.rail [data-view="' + arguments[0] + '"]').click(); return true;`, [view]);
  await app.waitFor(`document.querySelector('[data-active-view="${view}"]')`);
  // Fonts, the listing and the text size settle within a moment.
  await new Promise((r) => setTimeout(r, 800));
}

async function checkViews(app) {
  const found = {};
  for (const view of Object.keys(TOOLBARS)) {
    await openView(app, view);
    if (view === "files") {
      await app.waitFor("document.querySelector('.files-toolbar') && document.querySelectorAll('[data-path]').length > 0");
      // A previewed file adds its action bar.
      await app.session.execute(
        `Array.from(document.querySelectorAll("[data-path]")).find((row) => row.dataset.path.endsWith("/thuc-don.md"))?.click(); return true;`,
      );
      await app.waitFor("document.querySelector('.preview__actions')");
    }
    const problems = await app.session.execute(MEASURE, [TOOLBARS[view]]);
    if (problems.length > 0) found[view] = problems;
  }
  return found;
}

describe("toolbars in Vietnamese", () => {
  let home;
  let app;

  before(() => {
    home = mkdtempSync(join(tmpdir(), "korvane-toolbars-"));
    const workspace = join(home, "Tài liệu quán cà phê", "Báo cáo quý ba", "Hoá đơn nhà cung cấp");
    mkdirSync(workspace, { recursive: true });
    writeFileSync(join(workspace, "thuc-don.md"), "# Thực đơn\n- Cà phê sữa đá 29,000\n");
    writeFileSync(join(workspace, "gio-mo-cua.txt"), "Mở cửa 7:00–22:00");
    seedSettings(home, { "tour.seen": true, "token.autoDaily": false, lang: "vi", "files.root": workspace });
  });
  after(async () => {
    if (app) await shutDown(app);
    await removeHome(home);
  });

  it("fit in every view at 860 x 560 with Large text", { timeout: 180_000 }, async () => {
    seedSettings(home, { "ui.fontSize": "lg" });
    app = await Desktop.launch({ home });
    try {
      await app.waitFor("document.querySelector('.rail [data-view]')");
      await app.invoke("plugin:window|toggle_maximize", {});
      await app.waitFor("window.outerWidth < screen.width");
      await app.session.setWindowRect({ width: 860, height: 560 });
      await app.waitFor("window.outerWidth === 860 && window.outerHeight === 560");
      // Large text zooms the page: the views lay out in 860 / 1.15 CSS pixels.
      await app.waitFor("Math.abs(innerWidth - 860 / 1.15) <= 1");
      assert.deepEqual(await checkViews(app), {});
    } finally {
      // The next start needs this one gone: a second instance would hand over to it.
      await shutDown(app);
      app = undefined;
    }
  });

  it("fit in every view in the maximised window at the normal text size", { timeout: 180_000 }, async () => {
    seedSettings(home, { "ui.fontSize": "md" });
    app = await Desktop.launch({ home });
    await app.waitFor("document.querySelector('.rail [data-view]')");
    assert.deepEqual(await checkViews(app), {});
  });
});
