// Closing the window right after a change, on the real binary with the data map encrypted: the
// map is saved 300 ms after the last change, so a close that does not wait for it loses the change.
// Both ways out are checked: the title bar's close button and the window manager's close (Alt+F4).

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { removeHome, shutDown, windowGone } from "../lib/appHome.mjs";
import { Desktop } from "../lib/desktop.mjs";

/** The theme after one press of the theme button. */
const NEXT_THEME = { dark: "light", light: "system", system: "dark" };

/** The theme stored in the encrypted map, read back through a run's host. */
async function storedTheme(home) {
  const app = await Desktop.launch({ home });
  try {
    const loaded = await app.invoke("enc_load", {});
    assert.equal(loaded.ok, true, loaded.error);
    return JSON.parse(loaded.value)["setting.theme"];
  } finally {
    await shutDown(app);
  }
}

/** Starts a run, presses the theme button, ends the run with `close`; answers the theme before. */
async function changeThemeAndClose(home, close) {
  const before = await storedTheme(home);
  const app = await Desktop.launch({ home });
  try {
    // The button shows the stored theme once the shell has read it.
    await app.waitFor(`document.querySelector(".titlebar .theme-button")?.dataset.themeValue === ${JSON.stringify(before)}`);
    await close(app);
    assert.ok(await windowGone(app), "the window is still open");
  } finally {
    await shutDown(app);
  }
  return before;
}

describe("closing right after a change", () => {
  let home;
  before(async () => {
    home = mkdtempSync(join(tmpdir(), "korvane-closing-"));
    const first = await Desktop.launch({ home });
    try {
      // Another suite's key for this shared keyring would unlock a different file.
      await first.invoke("keychain_delete", { key: "data-key" });
      const enabled = await first.invoke("enc_enable", { plaintextJson: JSON.stringify({ "setting.theme": "dark" }) });
      assert.equal(enabled.ok, true, enabled.error);
    } finally {
      await shutDown(first);
    }
  });
  after(async () => {
    const last = await Desktop.launch({ home });
    await last.invoke("keychain_delete", { key: "data-key" });
    await shutDown(last);
    await removeHome(home);
  });

  it("the title bar's close button keeps a theme chosen just before", async () => {
    const before = await changeThemeAndClose(home, (app) =>
      // One script, so nothing waits between the change and the close.
      app.session
        .execute(`document.querySelector(".theme-button").click(); document.querySelector(".winbtn--close").click(); return true;`)
        .catch(() => undefined),
    );
    assert.equal(await storedTheme(home), NEXT_THEME[before]);
  });

  it("the window manager's close (Alt+F4) keeps a theme chosen just before, and closes the window", async () => {
    const before = await changeThemeAndClose(home, async (app) => {
      await app.session.execute(`document.querySelector(".theme-button").click(); return true;`);
      // The window manager's own key for Close; the app's window is the active one.
      execFileSync("xdotool", ["key", "alt+F4"]);
    });
    assert.equal(await storedTheme(home), NEXT_THEME[before]);
  });
});
