// A start whose data is locked (encryption on, the data key gone from the keychain) on the real
// binary with the real keychain: it is not taken for a first start. No tour, no first-run card;
// each view says the data is locked and offers Unlock, and a change that could not be kept is
// refused with a word instead of being made for this run only.

import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { removeHome, saveShot, shutDown } from "../lib/appHome.mjs";
import { Desktop } from "../lib/desktop.mjs";

const TOUR = `document.querySelector('[role=dialog][aria-label="Product tour"]')`;

async function openView(app, view) {
  await app.waitFor(`document.querySelector('.rail [data-view="${view}"]')`);
  await app.session.execute(`document.querySelector('.rail [data-view="' + arguments[0] + '"]').click(); return true;`, [view]);
  await app.waitFor(`document.querySelector('[data-active-view="${view}"]')`);
}

/** The locked notice of the active view: its text and whether it has an Unlock button. */
function notice(app) {
  return app.session.execute(
    `const found = document.querySelector("[data-active-view] [data-testid=locked-notice]");
     if (!found) return null;
     const unlock = Array.from(found.querySelectorAll("button")).some((b) => b.textContent.trim() === "Unlock");
     return { text: found.textContent, unlock };`,
  );
}

describe("a locked start", () => {
  let home;
  let app;
  const workspace = () => join(home, "Work");

  before(async () => {
    home = mkdtempSync(join(tmpdir(), "korvane-locked-start-"));
    mkdirSync(workspace());
    writeFileSync(join(workspace(), "menu.txt"), "Cà phê sữa đá 25,000");
    // A user who took the tour and chose a workspace, then turned encryption on.
    const first = await Desktop.launch({ home });
    try {
      await first.invoke("keychain_delete", { key: "data-key" });
      const map = {
        "setting.tour.seen": true,
        "setting.token.autoDaily": false,
        "setting.files.root": workspace(),
        "setting.storage.root": workspace(),
      };
      const enabled = await first.invoke("enc_enable", { plaintextJson: JSON.stringify(map) });
      assert.equal(enabled.ok, true, enabled.error);
      // The keychain no longer holds the key (a new machine, a reset keyring).
      assert.equal((await first.invoke("keychain_delete", { key: "data-key" })).ok, true);
    } finally {
      await shutDown(first);
    }
    app = await Desktop.launch({ home });
    const status = await app.invoke("enc_status", {});
    assert.deepEqual(status.value, { encrypted: true, unlocked: false });
  });
  after(async () => {
    if (app) await shutDown(app);
    await removeHome(home);
  });

  it("opens no tour and no first-run card, and Files says the data is locked with Unlock", async () => {
    await app.waitFor("document.querySelector('.locked-banner')");
    await app.waitFor("document.querySelector('[data-active-view=files] [data-testid=locked-notice]')");
    // The tour would have opened 0.7 s after the start; give it well over that.
    await new Promise((r) => setTimeout(r, 2500));
    assert.equal(await app.session.execute(`return !!${TOUR};`), false, "the tour opened on a locked start");
    const shown = await app.session.execute(`return document.querySelector("[data-active-view]").textContent;`);
    assert.doesNotMatch(shown, /Choose your workspace folder|Use Home folder|Choose folder…/);
    const files = await notice(app);
    assert.match(files.text, /Your data is locked/);
    assert.match(files.text, /Your workspace folder is kept with your locked data/);
    assert.equal(files.unlock, true);
    await saveShot(app, "locked-files");
  });

  it("shows the locked notice with Unlock in AI Chat, All apps and a view still to come", async () => {
    // The sign-in invitation of a signed-out start may be up; put it away as a user would.
    await app.session.execute(`document.querySelector(".signin-card .kit-dialog__close")?.click(); return true;`);
    for (const [view, words] of [
      ["chat", /Your conversations are kept with your locked data/],
      ["apps", /unlock it before turning apps on or off/],
      ["referral", /Korvane can't read its data on this machine until you unlock it/],
    ]) {
      await openView(app, view);
      await app.waitFor("document.querySelector('[data-active-view] [data-testid=locked-notice]')");
      const found = await notice(app);
      assert.match(found.text, words, view);
      assert.equal(found.unlock, true, `${view} has no Unlock`);
      await saveShot(app, `locked-${view}`);
    }
    assert.equal(await app.session.execute(`return !!${TOUR};`), false);
  });

  it("refuses to turn an app on, saying so, and the rail does not change", async () => {
    await openView(app, "apps");
    const rail = () => app.session.execute(`return Array.from(document.querySelectorAll(".rail [data-view]")).map((b) => b.dataset.view);`);
    const before = await rail();
    await app.session.execute(
      `document.querySelector('[data-tab="discover"]').click();
       const card = document.querySelector('[data-app="crm"]');
       Array.from(card.querySelectorAll("button")).find((b) => b.textContent.trim() === "Enable").click();
       return true;`,
    );
    await app.waitFor(`Array.from(document.querySelectorAll(".toast")).some((t) => t.textContent.includes("unlock it before turning apps on or off"))`);
    assert.deepEqual(await rail(), before);
  });

  it("Unlock in a view leads to Settings, where the recovery code unlocks", async () => {
    await openView(app, "files");
    await app.waitFor("document.querySelector('[data-active-view=files] [data-testid=locked-notice] button')");
    await app.click("[data-active-view=files] [data-testid=locked-notice] button");
    await app.waitFor("document.querySelector('[data-active-view=settings] [data-row=encryption] [data-testid=enc-state]')");
    await app.waitFor(
      `(document.querySelector("[data-row=encryption] [data-testid=enc-state]")?.textContent ?? "").includes("On — locked on this machine")`,
    );
    assert.equal(await app.session.execute(`return !!document.querySelector("[data-testid=recovery-code]");`), true);
  });
});
