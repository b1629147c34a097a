// The product tour as a person sees and drives it.

import assert from "node:assert/strict";
import { saveShot } from "../lib/appHome.mjs";

/** The tour's dialog, as a page expression. */
export const TOUR = `document.querySelector('[role="dialog"][aria-label="Product tour"]')`;

/** The tour as a user sees it, and the controls a user would press. */
export class TourPage {
  constructor(app) {
    this.app = app;
  }

  /** Presses the tour button with this text, as a user would. */
  async press(text) {
    const id = await this.app.session.execute(
      `return Array.from(document.querySelectorAll(".tour button")).findIndex((b) => b.textContent === arguments[0]);`,
      [text],
    );
    assert.ok(id >= 0, `no tour button ${text}`);
    await this.app.click(`.tour .tour__actions button:nth-of-type(${id + 1})`);
  }

  /** One snapshot of the tour, taken in a single script run. */
  tour() {
    return this.app.session.execute(`
      const tour = ${TOUR};
      if (!tour) return null;
      const box = (css) => {
        const element = document.querySelector(css);
        if (!element) return null;
        const r = element.getBoundingClientRect();
        return { top: Math.round(r.top), left: Math.round(r.left), width: Math.round(r.width), height: Math.round(r.height) };
      };
      return {
        counter: tour.querySelector(".tour__counter").textContent,
        title: tour.querySelector(".tour__title").textContent,
        buttons: Array.from(tour.querySelectorAll("button")).map((b) => b.textContent),
        spot: box(".tour__spot"),
        // Where the spotlight is headed (its moves are animated).
        spotTarget: (() => {
          const style = document.querySelector(".tour__spot")?.style;
          return style ? { top: parseFloat(style.top), left: parseFloat(style.left), width: parseFloat(style.width), height: parseFloat(style.height) } : null;
        })(),
        rail: box(".rail"),
        popover: box(".tour__pop"),
        window: { width: innerWidth, height: innerHeight },
      };`);
  }

  async waitForStep(counter) {
    await this.app.waitFor(`${TOUR}?.querySelector(".tour__counter").textContent === ${JSON.stringify(counter)}`, 5000);
  }

  /** Waits for the spotlight's move (0.18 s) and the card's entrance (0.2 s) to end. */
  async settled() {
    await new Promise((r) => setTimeout(r, 350));
    // Late frames on a busy machine can leave them running past that.
    const ended = await this.app.evalAsync(`await Promise.all(document.getAnimations().map((a) => a.finished)); return true;`);
    assert.equal(ended.ok, true, ended.e);
  }

  shot(name) {
    return saveShot(this.app, name);
  }
}
