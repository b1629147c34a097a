// AI Notes and Translate on the real binary against a real korvane-cloud: a note is written and
// summarised, and after a restart the search finds it with its summary; a text is translated,
// reopened from the history and deleted. Then the end of a run right after a keystroke: the window
// closed by the window manager, or the process sent SIGTERM, within 100 ms of the key, plain and
// encrypted; the next start finds the key in the note.
//
// With KORVANE_SHOTS=<folder> the run also leaves screenshots of both views there.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { removeHome, saveShot, seedData, seedSettings, shutDown, storedData, windowGone } from "../lib/appHome.mjs";
import { forgetSignIn, startCloud, stopCloud } from "../lib/cloudService.mjs";
import { Desktop } from "../lib/desktop.mjs";
import { SignInDialog } from "../pages/signInDialog.mjs";
import { EVERY_APP_ON, ViewWalk } from "../pages/viewWalk.mjs";

const EMAIL = "notes-e2e@example.com";
const SETTINGS = { "tour.seen": true, "token.autoDaily": false, "apps.enabled": EVERY_APP_ON };
// Control+A (a WebDriver key code): what the field holds is typed over.
const SELECT_ALL = "\uE009a";
const BODY = "Doanh thu tăng 12%. Cần gọi cho khách hàng ở Đà Nẵng trước thứ Sáu. Call them on Friday.";

/** Focuses a text field with the caret after its text, where typed keys then go. */
async function caretAtEnd(app, css) {
  await app.session.execute(
    `const field = document.querySelector(arguments[0]);
     field.focus();
     field.setSelectionRange(field.value.length, field.value.length);
     return true;`,
    [css],
  );
}

/** Resolves once `read` answers something `accept` takes, or fails with what it answered last. */
async function eventually(read, accept, what, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    last = await read();
    if (accept(last)) return last;
    if (Date.now() > end) assert.fail(`${what}: last seen ${JSON.stringify(last)}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** The notes and translate views as a person drives them. */
class NotesPage {
  constructor(app) {
    this.app = app;
    this.views = new ViewWalk(app);
  }

  async open(view) {
    await this.views.ready();
    await this.views.open(view);
  }

  notes() {
    return this.app.session.execute(`
      const all = (css) => Array.from(document.querySelectorAll(css)).map((e) => e.textContent.trim());
      return {
        rows: all(".notes-row__title"),
        selected: document.querySelector(".notes-row[data-state=on] .notes-row__title")?.textContent ?? null,
        title: document.querySelector(".notes-editor__title")?.value ?? null,
        body: document.querySelector(".notes-editor__body")?.value ?? null,
        label: document.querySelector(".notes-ai__label")?.textContent ?? null,
        answer: document.querySelector(".notes-ai__text")?.textContent ?? null,
        cost: document.querySelector(".notes-ai__cost")?.textContent ?? null,
        error: document.querySelector(".notes-ai__error")?.textContent ?? null,
      };`);
  }

  translate() {
    return this.app.session.execute(`
      const all = (css) => Array.from(document.querySelectorAll(css)).map((e) => e.textContent.trim());
      return {
        source: document.querySelector(".translate-source")?.value ?? null,
        from: document.querySelector(".translate-langs__from select")?.value ?? null,
        to: document.querySelector(".translate-langs__to select")?.value ?? null,
        output: document.querySelector(".translate-output")?.textContent ?? null,
        meta: document.querySelector(".translate-meta")?.textContent ?? null,
        empty: !!document.querySelector(".translate-empty"),
        history: all(".translate-hist__langs"),
        shown: document.querySelector(".translate-hist[data-state=on] .translate-hist__input")?.textContent ?? null,
      };`);
  }

  /** Chooses an entry of a drop-down list the way the list itself does. */
  async choose(css, value) {
    const chosen = await this.app.session.execute(
      `const select = document.querySelector(arguments[0]);
       if (!select) return false;
       Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(select, arguments[1]);
       select.dispatchEvent(new Event("change", { bubbles: true }));
       return select.value === arguments[1];`,
      [css, value],
    );
    assert.ok(chosen, `${css} cannot take ${value}`);
  }
}

describe("AI Notes and Translate against korvane-cloud", () => {
  let cloud;
  let cloudDir;
  let home;
  let app;
  let page;

  before(async () => {
    cloudDir = mkdtempSync(join(tmpdir(), "korvane-notes-cloud-"));
    cloud = await startCloud(cloudDir);
    forgetSignIn();
    home = mkdtempSync(join(tmpdir(), "korvane-notes-home-"));
    seedSettings(home, SETTINGS);
    app = await Desktop.launch({ home, apiBase: cloud.api });
    page = new NotesPage(app);
  });

  after(async () => {
    if (app) await shutDown(app);
    await stopCloud(cloud);
    forgetSignIn();
    if (cloudDir) rmSync(cloudDir, { recursive: true, force: true });
    if (home) await removeHome(home);
  });

  it("writes a new note key by key and summarises it on the cloud", async () => {
    await new SignInDialog(app).signIn(cloudDir, EMAIL);
    await page.open("notes");
    // The first opening writes the three notes every notebook starts with.
    await eventually(() => page.notes(), (s) => s.rows.length === 3, "the seed notes");
    await app.click(".notes-new");
    await eventually(() => page.notes(), (s) => s.selected === "Untitled note" && s.title === "Untitled note", "the new note selected");
    // The Vietnamese letters go in as an input method would put them; the rest is typed key by key.
    await app.fill(".notes-editor__title", "Họp nhóm quý ba");
    await app.fill(".notes-editor__body", "Doanh thu tăng 12%. Cần gọi cho khách hàng ở Đà Nẵng trước thứ Sáu.");
    await caretAtEnd(app, ".notes-editor__body");
    await app.type(".notes-editor__body", " Call them on Friday.");
    const typed = await page.notes();
    assert.equal(typed.title, "Họp nhóm quý ba");
    assert.equal(typed.body, BODY);
    assert.equal(typed.rows[0], "Họp nhóm quý ba", "the note being edited is first");

    await app.click(".notes-ai__summarize");
    const done = await eventually(() => page.notes(), (s) => s.cost !== null, "the summary with its cost line", 20000);
    assert.equal(done.label, "AI summary");
    assert.match(done.answer, /\S/);
    assert.match(done.cost, /^Generated on cloud · ~[\d,]+ tokens · zero-retention$/);
    // The note keeps the result; a result is not an edit.
    const stored = await eventually(
      () => storedData(home)["notes.items"]?.find((n) => n.title === "Họp nhóm quý ba") ?? null,
      (n) => n?.summary !== undefined,
      "the summary stored with the note",
    );
    assert.equal(stored.summary, done.answer);
    assert.equal(stored.summaryKind, "summary");
    await saveShot(app, "notes-summary-en-dark");
  });

  it("after a restart finds the note without tone marks, with its summary and no cost line", async () => {
    const summary = (await page.notes()).answer;
    await shutDown(app);
    app = await Desktop.launch({ home, apiBase: cloud.api });
    page = new NotesPage(app);
    await page.open("notes");
    await eventually(() => page.notes(), (s) => s.rows.length === 4, "four notes after the restart");
    await app.type(".notes-side__search input", "khach hang o da nang");
    await eventually(() => page.notes(), (s) => s.rows.length === 1, "only the matching note");
    await app.click(".notes-row__main");
    const found = await eventually(() => page.notes(), (s) => s.selected === "Họp nhóm quý ba", "the found note selected");
    assert.equal(found.body, BODY);
    assert.equal(found.answer, summary);
    assert.equal(found.cost, null, "a stored result shows no cost line");
  });

  it("translates a text, reopens it from the history and deletes it", async () => {
    await page.open("translate");
    await eventually(() => page.translate(), (s) => s.from === "Auto-detect" && s.to === "English", "the default languages");
    await page.choose(".translate-langs__from select", "French");
    await page.choose(".translate-langs__to select", "Vietnamese");
    await app.fill(".translate-source", "Bonjour, la réunion commence à dix heures.");
    await app.click(".translate-go");
    const done = await eventually(() => page.translate(), (s) => s.meta?.includes("Used ~") === true, "the translation", 20000);
    assert.match(done.output, /\S/);
    assert.match(done.meta, /^French → Vietnamese · Used ~[\d,k]+ tokens · \d+ words · zero-retention$/);
    assert.deepEqual(done.history, ["French → Vietnamese"]);
    assert.equal(done.shown, "Bonjour, la réunion commence à dix heures.");

    // Another text and other languages, then the saved translation brings its own back.
    await app.type(".translate-source", SELECT_ALL);
    await app.type(".translate-source", "Something else");
    await page.choose(".translate-langs__from select", "Auto-detect");
    await page.choose(".translate-langs__to select", "Thai");
    await app.click(".translate-hist__main");
    const reopened = await eventually(() => page.translate(), (s) => s.source !== "Something else", "the reopened entry");
    assert.deepEqual(
      { source: reopened.source, from: reopened.from, to: reopened.to, output: reopened.output, shown: reopened.shown },
      { source: "Bonjour, la réunion commence à dix heures.", from: "French", to: "Vietnamese", output: done.output, shown: reopened.source },
    );
    const entry = storedData(home)["translate.history"]?.[0];
    assert.equal(entry?.output, done.output);
    await saveShot(app, "translate-en-dark");

    await app.click(".translate-hist__delete");
    const cleared = await eventually(() => page.translate(), (s) => s.history.length === 0, "the history emptied");
    assert.equal(cleared.empty, true, "deleting the entry shown clears the output pane");
    await eventually(() => storedData(home)["translate.history"], (h) => Array.isArray(h) && h.length === 0, "the history stored empty");
  });
});

// ------------------------------------------------------------------ the last keystroke of a run

const NOTE = { id: "note_keys", title: "Keystrokes", body: "Typed:", updatedAt: 1756900000000 };

/** The process the driver started for the app. */
function appPid(app) {
  const listed = execFileSync("ps", ["-o", "pid=,comm=", "--ppid", String(app.driver.pid)], { encoding: "utf8" });
  const line = listed.split("\n").find((l) => /\bkorvane$/.test(l.trim()));
  assert.ok(line, `no korvane process under the driver: ${listed}`);
  return Number(line.trim().split(/\s+/)[0]);
}

const ENDINGS = {
  "the window manager's close (Alt+F4)": () => execFileSync("xdotool", ["key", "alt+F4"]),
  SIGTERM: (app) => process.kill(appPid(app), "SIGTERM"),
};

/** The note's body as the next run reads it. */
async function storedBody(home, encrypted) {
  if (!encrypted) return storedData(home)["notes.items"]?.find((n) => n.id === NOTE.id)?.body;
  const app = await Desktop.launch({ home });
  try {
    const loaded = await app.invoke("enc_load", {});
    assert.equal(loaded.ok, true, loaded.error);
    return JSON.parse(loaded.value)["notes.items"]?.find((n) => n.id === NOTE.id)?.body;
  } finally {
    await shutDown(app);
  }
}

for (const encrypted of [false, true]) {
  describe(`the last keystroke before the end of a run (${encrypted ? "encrypted" : "plain"})`, () => {
    let home;

    before(async () => {
      home = mkdtempSync(join(tmpdir(), "korvane-notes-keys-"));
      // A returning user whose last view was the notebook: each run starts in it.
      seedSettings(home, { ...SETTINGS, "ui.activeModule": "notes" });
      seedData(home, { "notes.items": [NOTE] });
      if (!encrypted) return;
      const first = await Desktop.launch({ home });
      try {
        // Another suite's key in the shared keyring would unlock a different file.
        await first.invoke("keychain_delete", { key: "data-key" });
        const enabled = await first.invoke("enc_enable", { plaintextJson: JSON.stringify(storedData(home)) });
        assert.equal(enabled.ok, true, enabled.error);
      } finally {
        await shutDown(first);
      }
    });

    after(async () => {
      if (encrypted) {
        const last = await Desktop.launch({ home });
        await last.invoke("keychain_delete", { key: "data-key" });
        await shutDown(last);
      }
      await removeHome(home);
    });

    for (const [ending, end] of Object.entries(ENDINGS)) {
      it(`${ending} within 100 ms of a key keeps the key`, async () => {
        const before = await storedBody(home, encrypted);
        const app = await Desktop.launch({ home });
        try {
          await app.waitFor(`document.querySelector(".notes-editor__body")?.value === ${JSON.stringify(before)}`, 30000);
          await caretAtEnd(app, ".notes-editor__body");
          await app.type(".notes-editor__body", "k");
          const typedAt = Date.now();
          end(app);
          assert.ok(Date.now() - typedAt < 100, "the end came within 100 ms of the key");
          assert.ok(await windowGone(app), "the window is still open");
        } finally {
          // The session may have ended with the process.
          await app.close().catch(() => app.driver.kill("SIGTERM"));
        }
        assert.equal(await storedBody(home, encrypted), `${before}k`);
      });
    }
  });
}
