// A returning user's start on the real binary: the state the first view needs comes from the
// host in one answer (app_start_state, asked for by the bridge script), plain or encrypted, and
// the app shows the same language, theme and view as before; keychain entries never travel with it.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, describe, it } from "node:test";
import { seedSettings, storedData } from "../lib/appHome.mjs";
import { binary } from "../lib/desktop.mjs";
import { launchApp } from "../lib/launchApp.mjs";

const SESSION_TOKEN = "eyJ-e2e-session-token-not-for-the-page";

/**
 * What a person sees once the shell has settled on `view` in the light theme (the title bar's
 * view name, in the stored language), and what the bridge script's early call answered.
 */
async function settled(app, view) {
  await app.waitFor(`document.querySelector('main.view[data-active-view="${view}"]')`);
  await app.waitFor(`document.documentElement.getAttribute("data-theme") === "light"`);
  const title = await app.session.execute(`return document.querySelector(".titlebar__view").textContent;`);
  const answer = await app.evalAsync("return await window.__KORVANE_HOST__.startState;");
  assert.equal(answer.ok, true, answer.e);
  return { title, start: answer.v };
}

/** One start of the program on `home`: `body` runs with it, then `forget` leaves the keychain. */
async function startOn(home, body, forget) {
  const app = await launchApp({ home });
  try {
    return await body(app);
  } finally {
    if (forget) await app.invoke("keychain_delete", { key: forget });
    await app.close();
  }
}

describe("a returning user's start", () => {
  const homes = [];
  const newHome = () => {
    const home = mkdtempSync(join(tmpdir(), "korvane-e2e-start-"));
    homes.push(home);
    return home;
  };
  after(() => {
    for (const home of homes) rmSync(home, { recursive: true, force: true });
  });

  it("with the plain file shows the stored view, language and theme from the start answer", async () => {
    const home = newHome();
    const settings = { "tour.seen": true, "token.autoDaily": false, lang: "vi", theme: "light", "ui.activeModule": "settings" };
    seedSettings(home, settings);
    await startOn(home, async (app) => {
      assert.equal((await app.invoke("keychain_set", { key: "jwt", value: SESSION_TOKEN })).ok, true);
    });

    await startOn(
      home,
      async (app) => {
        const { title, start: answer } = await settled(app, "settings");
        assert.deepEqual({ title, encryption: answer.encryption }, {
          title: "Cài đặt",
          encryption: { encrypted: false, unlocked: false },
        });
        assert.equal(answer.store.rid, "korvane-data.json");
        assert.deepEqual(
          Object.fromEntries(answer.store.settings),
          Object.fromEntries(Object.entries(settings).map(([key, value]) => [`setting.${key}`, value])),
        );
        assert.ok(!JSON.stringify(answer).includes(SESSION_TOKEN), "the session token travelled with the start answer");
        // A change made now lands in the same file and is what the next start shows.
        await app.click('.rail [data-view="apps"]');
        await app.waitFor(`document.querySelector('main.view[data-active-view="apps"]')`);
        const end = Date.now() + 5000;
        while (storedData(home)["setting.ui.activeModule"] !== "apps" && Date.now() < end) {
          await new Promise((r) => setTimeout(r, 100));
        }
      },
      "jwt",
    );
    assert.equal(storedData(home)["setting.ui.activeModule"], "apps");
  });

  it("with encryption on unlocks from the keychain and shows the encrypted map's state", async () => {
    const home = newHome();
    seedSettings(home, { "tour.seen": true, "token.autoDaily": false });
    const dataKey = await startOn(home, async (app) => {
      await app.invoke("keychain_delete", { key: "data-key" });
      const map = {
        "setting.tour.seen": true,
        "setting.token.autoDaily": false,
        "setting.lang": "vi",
        "setting.theme": "light",
        "setting.ui.activeModule": "apps",
      };
      const enabled = await app.invoke("enc_enable", { plaintextJson: JSON.stringify(map) });
      assert.equal(enabled.ok, true, enabled.error);
      return (await app.invoke("keychain_get", { key: "data-key" })).value;
    });
    assert.equal(typeof dataKey, "string");

    await startOn(
      home,
      async (app) => {
        const { title, start: answer } = await settled(app, "apps");
        assert.equal(title, "Ứng dụng");
        assert.equal(answer.encryption.encrypted && answer.encryption.unlocked, true, "not unlocked at start");
        assert.equal(JSON.parse(answer.dataMap)["setting.lang"], "vi");
        assert.equal(answer.store, undefined, "the plain store was opened beside the encrypted file");
        assert.ok(!JSON.stringify(answer).includes(dataKey), "the data key travelled with the start answer");
        // Unlocked, not locked: no locked notice, and the encrypted map takes a change.
        assert.equal(await app.session.execute(`return !!document.querySelector(".locked-banner, .locked-notice");`), false);
        assert.equal((await app.invoke("enc_save", { plaintextJson: JSON.stringify({ n: 1 }) })).ok, true);
      },
      "data-key",
    );
  });

  // The encryption state is read on a worker from the first moment; a start that ends at once
  // (no display to open) must not pull the keychain away from under that reading.
  it("without a display ends with its message, never a crash, while the start reading runs", () => {
    const home = newHome();
    seedSettings(home, { "tour.seen": true, "token.autoDaily": false });
    const env = { ...process.env, HOME: home, XDG_DATA_HOME: join(home, ".local/share") };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const outcomes = [];
    for (let i = 0; i < 12; i++) {
      const run = spawnSync(binary, [], { env, encoding: "utf8", timeout: 20000 });
      outcomes.push(`${run.status ?? run.signal}: ${run.stderr.trim()}`);
    }
    assert.deepEqual(outcomes, Array(12).fill("1: running the application failed: cannot open the display"));
  });
});
