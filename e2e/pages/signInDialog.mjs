// The sign-in dialog as a person uses it: the address and the code typed key by key through the
// driver, the buttons clicked with the driver's pointer.

import assert from "node:assert/strict";
import { latestCode } from "../lib/cloudService.mjs";

const EMAIL = ".signin-card input[type=email]";
const CODE = ".signin-card input[inputmode=numeric]";
const SUBMIT = ".signin-card .signin-submit";
// Control+A (a WebDriver key code); the driver lets the modifier go at the end of the call.
const SELECT_ALL = "\uE009a";

export class SignInDialog {
  constructor(app) {
    this.app = app;
  }

  /** Waits for the dialog, asking the shell to open it on every poll when it is not open yet. */
  async open() {
    // Asked again on every poll: the shell may not be listening yet right after the start.
    await this.app.waitFor(`document.querySelector(${JSON.stringify(EMAIL)}) || (window.dispatchEvent(new Event('korvane:signin')), false)`);
  }

  /** Selects what the field holds (the dialog remembers the last address) and types over it. */
  async typeOver(css, text) {
    await this.app.type(css, SELECT_ALL);
    await this.app.type(css, text);
    const value = await this.app.session.execute(`return document.querySelector(arguments[0]).value;`, [css]);
    assert.equal(value, text, `${css} holds what was typed`);
  }

  /**
   * Signs in with the code the service at `dataDir` put in its outbox and waits for the dialog
   * to close.
   */
  async signIn(dataDir, email) {
    await this.open();
    await this.typeOver(EMAIL, email);
    await this.app.click(SUBMIT);
    await this.app.waitFor(`document.querySelector(${JSON.stringify(CODE)})`);
    await this.typeOver(CODE, latestCode(dataDir));
    await this.app.click(SUBMIT);
    await this.app.waitFor("!document.querySelector('.signin-card')");
  }
}
