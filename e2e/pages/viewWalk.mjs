// Every view of the app opened the way a person opens it, and the texts each one shows.

import assert from "node:assert/strict";

/** Views on the rail (all dock apps turned on), then those reached from the catalog or the token chip. */
export const RAIL_VIEWS = ["files", "chat", "accounting", "marketing", "email", "crm", "apps", "settings", "referral"];
/** The catalog card of each view that opens from the catalog (the catalog names Translate "translation"). */
const CATALOG_CARDS = { notes: "notes", translate: "translation" };
export const CATALOG_VIEWS = Object.keys(CATALOG_CARDS);
export const ALL_VIEWS = [...RAIL_VIEWS, ...CATALOG_VIEWS, "buy-token"];

/** Setting that puts every dock app on the rail and lets the catalog open the others. */
export const EVERY_APP_ON = Object.fromEntries(
  ["files", "chat", "accounting", "marketing", "email", "crm", ...Object.values(CATALOG_CARDS)].map((id) => [id, true]),
);

// Gathers, in one script run, each text node that is drawn (inside a box with a size, not hidden
// by visibility, display or a closed <details>) and the placeholder of each drawn field.
const VISIBLE_TEXTS = `
  const drawn = (element) => {
    for (let node = element; node && node !== document.documentElement; node = node.parentElement) {
      const style = getComputedStyle(node);
      if (style.display === "none" || style.visibility === "hidden" || style.opacity === "0") return false;
    }
    const box = element.getBoundingClientRect();
    return box.width > 0 && box.height > 0;
  };
  const texts = new Set();
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node.textContent.replace(/\\s+/g, " ").trim();
    if (text !== "" && node.parentElement && drawn(node.parentElement)) texts.add(text);
  }
  for (const field of document.querySelectorAll("input[placeholder], textarea[placeholder]")) {
    if (field.value === "" && drawn(field)) texts.add(field.placeholder.trim());
  }
  return Array.from(texts);`;

export class ViewWalk {
  constructor(app) {
    this.app = app;
  }

  async ready() {
    await this.app.waitFor("document.querySelector('.rail [data-view]') && document.querySelector('.titlebar')");
    // The rail gains the apps turned on once their setting is read, moving the buttons below them;
    // the driver clicks where a button was when it looked, so clicks wait for the rail to hold still.
    let last = "";
    for (let look = 0; look < 40; look++) {
      const now = await this.app.session.execute(
        "return Array.from(document.querySelectorAll('.rail [data-view]')).map((b) => b.dataset.view + ':' + Math.round(b.getBoundingClientRect().top)).join(',');",
      );
      if (now === last) return;
      last = now;
      await new Promise((r) => setTimeout(r, 150));
    }
  }

  /** Opens a view with a real click: on the rail, on its catalog card, or on the token chip. */
  async open(view) {
    if (RAIL_VIEWS.includes(view)) {
      await this.app.click(`.rail [data-view="${view}"]`);
    } else if (CATALOG_VIEWS.includes(view)) {
      await this.open("apps");
      await this.app.click(`[data-app="${CATALOG_CARDS[view]}"] .app-card__open`);
    } else if (view === "buy-token") {
      await this.app.click(".titlebar .chip.token");
    } else {
      assert.fail(`no way to open ${view}`);
    }
    await this.app.waitFor(`document.querySelector('[data-active-view="${view}"]')`);
    await this.settled();
  }

  /** Lets reads of the data map, the service's answers and entrance animations finish. */
  async settled() {
    await new Promise((r) => setTimeout(r, 700));
    await this.app.evalAsync(`await Promise.all(document.getAnimations().map((a) => a.finished.catch(() => null))); return true;`);
  }

  /** The texts drawn in the whole window now, each once. */
  visibleTexts() {
    return this.app.session.execute(VISIBLE_TEXTS);
  }
}
