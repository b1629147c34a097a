// The Email view as a person drives it: rail folders, message rows, the reading pane's buttons and
// "More" menu, the composer and the account dialog. Rows and menu entries are found by their text.

import assert from "node:assert/strict";

export class EmailPage {
  constructor(app) {
    this.app = app;
  }

  async open() {
    await this.app.waitFor("document.querySelector('.rail [data-view=email]')");
    await this.app.click('.rail [data-view="email"]');
    await this.app.waitFor("document.querySelector('.email-view .email-rail')");
  }

  /** Clicks the element under `css` whose trimmed text is `text`. */
  async clickText(css, text) {
    const clicked = await this.app.session.execute(
      `const el = Array.from(document.querySelectorAll(arguments[0])).find((e) => e.textContent.trim() === arguments[1]);
       el?.click();
       return !!el;`,
      [css, text],
    );
    assert.ok(clicked, `no ${css} reading ${text}`);
  }

  async folder(key) {
    await this.app.click(`.email-rail [data-folder="${key}"]`);
    await this.app.waitFor(`document.querySelector('.email-rail [data-folder="${key}"][aria-current=page]')`);
  }

  async select(id) {
    await this.app.click(`.email-row[data-id="${id}"] .email-row__main`);
    await this.app.waitFor(`document.querySelector('.email-row[data-id="${id}"][aria-selected=true]')`);
  }

  /** A reading-pane button by its text. */
  action(text) {
    return this.clickText(".email-read button", text);
  }

  async more(text) {
    await this.clickText(".email-read button", "More");
    await this.app.waitFor("document.querySelector('[role=menu]')");
    await this.clickText('[role=menu] [role^="menuitem"]', text);
  }

  async waitForToast(text) {
    await this.app.waitFor(`(document.querySelector('.email-toast')?.textContent ?? '') === ${JSON.stringify(text)}`);
  }

  state() {
    return this.app.session.execute(`
      const all = (css) => Array.from(document.querySelectorAll(css)).map((e) => e.textContent.trim());
      const count = (key) => document.querySelector('.email-rail [data-folder="' + key + '"] .email-count')?.textContent ?? "";
      return {
        rows: Array.from(document.querySelectorAll(".email-row")).map((r) => r.dataset.id),
        heading: document.querySelector(".email-list__title")?.textContent ?? null,
        summary: document.querySelector(".email-list__summary")?.textContent ?? null,
        inbox: count("inbox"),
        subject: document.querySelector(".email-read__subj")?.textContent ?? null,
        files: all(".email-read .email-file__name"),
        chips: all(".email-row .email-chip"),
      };`);
  }
}
