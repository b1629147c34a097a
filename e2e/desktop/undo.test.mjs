// Undo on the real binary: a deleted conversation comes back at its place with its messages, and
// files moved to the system Trash come back to their folder on disk through the Trash's record,
// while a file that took the name in the meantime is never replaced.

import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { isDeepStrictEqual } from "node:util";
import { after, before, describe, it } from "node:test";
import { dataFile, removeHome, saveShot, shutDown, storedData } from "../lib/appHome.mjs";
import { launchApp } from "../lib/launchApp.mjs";

const ENTER = "\uE007";

function thread(id, title, updatedAt, texts) {
  return {
    id,
    title,
    updatedAt,
    messages: texts.map((text, index) => ({ id: `m_${id}_${index}`, role: index % 2 === 0 ? "u" : "a", time: "09:00", text, refs: [] })),
  };
}

// Stored in an order other than the shown one (most recent first).
const THREADS = [
  thread("thr_b", "Beta budget", 2000, ["What is the budget?", "About 40 million đồng."]),
  thread("thr_a", "Alpha plan", 3000, ["Plan the launch."]),
  thread("thr_c", "Gamma notes", 1000, ["Keep these notes.", "Kept.", "Thanks"]),
];

async function waitUntil(check, what, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (check()) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

describe("Undo on the real binary", () => {
  let app;
  let home;
  let work;
  let trash;

  before(async () => {
    home = mkdtempSync(join(tmpdir(), "korvane-undo-e2e-"));
    work = join(home, "Workspace");
    mkdirSync(join(work, "Q1 reports"), { recursive: true });
    writeFileSync(join(work, "Q1 reports", "plan 100% final.txt"), "the real plan\n");
    writeFileSync(join(work, "notes.txt"), "old notes\n");
    trash = join(home, ".local/share/Trash");
    mkdirSync(join(dataFile(home), ".."), { recursive: true });
    writeFileSync(
      dataFile(home),
      JSON.stringify({
        "setting.tour.seen": true,
        "setting.token.autoDaily": false,
        "setting.files.root": work,
        "setting.files.view": "list",
        "setting.chat.activeId": "thr_b",
        "chat.threads": THREADS,
      }),
    );
    app = await launchApp({ home });
  });

  after(async () => {
    if (app) await shutDown(app);
    if (home) await removeHome(home);
  });

  const chatState = () =>
    app.session.execute(`return {
      rows: Array.from(document.querySelectorAll(".chat-row:not(.hide) .chat-row__title")).map((e) => e.textContent),
      active: document.querySelector(".chat-row.active .chat-row__title")?.textContent ?? null,
    };`);

  it("puts a deleted conversation back where it was, active again, on screen and on disk", async () => {
    await app.waitFor("document.querySelector('.rail [data-view=chat]')");
    await app.click('.rail [data-view="chat"]');
    await app.waitFor(`document.querySelectorAll(".chat-row").length === 3 && document.querySelector(".chat-row.active")`);
    assert.deepEqual(await chatState(), { rows: ["Alpha plan", "Beta budget", "Gamma notes"], active: "Beta budget" });

    await app.click('.chat-row[data-thread="thr_b"] .chat-row__options');
    await app.click("[role=menu].kit-menu .kit-menu__item--danger");
    await app.click("[role=dialog] .pill--danger");
    await app.waitFor(`document.querySelector(".toast__action")`);
    assert.deepEqual(await chatState(), { rows: ["Alpha plan", "Gamma notes"], active: "Gamma notes" });
    await waitUntil(() => !(storedData(home)["chat.threads"] ?? []).some((t) => t.id === "thr_b"), "the delete to be written");
    const label = await app.session.execute(`return document.querySelector(".toast__action").getAttribute("aria-label");`);
    assert.equal(label, "Undo deleting Beta budget");
    await saveShot(app, "undo-chat-toast");

    // The button is reached and pressed with the keyboard.
    await app.session.sendKeys(await app.session.findElement(".toast__action"), ENTER);
    await app.waitFor(`!document.querySelector(".toast__action")`);
    await app.waitFor(`document.querySelectorAll(".chat-row").length === 3`);
    assert.deepEqual(await chatState(), { rows: ["Alpha plan", "Beta budget", "Gamma notes"], active: "Beta budget" });
    await waitUntil(() => isDeepStrictEqual(storedData(home)["chat.threads"], THREADS), "the conversations to be written back as they were");
    await waitUntil(() => storedData(home)["setting.chat.activeId"] === "thr_b", "the active conversation to be stored again");
  });

  async function trashThroughMenu(name) {
    const opened = await app.session.execute(
      `const row = Array.from(document.querySelectorAll(".file-row")).find((r) => r.dataset.path.endsWith("/" + arguments[0]));
       if (!row) return false;
       const box = row.getBoundingClientRect();
       row.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: box.left + 40, clientY: box.top + 10 }));
       return true;`,
      [name],
    );
    assert.ok(opened, `no row ${name}`);
    await app.waitFor(`document.querySelector("[role=menu].kit-menu")`);
    await app.session.execute(
      `Array.from(document.querySelectorAll("[role=menu].kit-menu .kit-menu__label")).find((e) => e.textContent === "Move to Trash").closest("button").setAttribute("data-undo-test", "trash"); return true;`,
    );
    await app.click('[data-undo-test="trash"]');
    await app.click(".files-modal .pill--danger");
    await app.waitFor(`!Array.from(document.querySelectorAll(".file-row")).some((r) => r.dataset.path.endsWith("/" + ${JSON.stringify(name)}))`);
  }

  const trashedNames = () => (existsSync(join(trash, "files")) ? readdirSync(join(trash, "files")) : []);
  const message = () => app.session.execute(`return document.querySelector(".files-message")?.textContent ?? null;`);

  it("puts a file moved to the Trash back in its folder on disk", async () => {
    await app.click('.rail [data-view="files"]');
    await app.waitFor(`document.querySelector('.file-row[data-path$="/Q1 reports"]')`);
    await app.session.execute(`document.querySelector('.file-row[data-path$="/Q1 reports"] .file-row__label').click(); return true;`);
    await app.waitFor(`document.querySelector('.file-row[data-path$="/plan 100% final.txt"]')`);

    const original = join(work, "Q1 reports", "plan 100% final.txt");
    await trashThroughMenu("plan 100% final.txt");
    assert.ok(!existsSync(original));
    assert.deepEqual(trashedNames(), ["plan 100% final.txt"]);
    await app.waitFor(`document.querySelector(".toast__action")`);
    const label = await app.session.execute(`return document.querySelector(".toast__action").getAttribute("aria-label");`);
    assert.equal(label, "Put back “plan 100% final.txt” from the Trash");
    await saveShot(app, "undo-files-toast");

    await app.click(".toast__action");
    await app.waitFor(`document.querySelector(".files-message")?.textContent === "Put back “plan 100% final.txt”."`);
    assert.equal(readFileSync(original, "utf8"), "the real plan\n");
    assert.deepEqual(trashedNames(), []);
    assert.deepEqual(readdirSync(join(trash, "info")), []);
    await app.waitFor(`document.querySelector('.file-row[data-path$="/plan 100% final.txt"]')`);
  });

  it("refuses to put a file back over one that took its name, and keeps both", async () => {
    await app.session.execute(`document.querySelector('button[aria-label="Go to parent folder"]').click(); return true;`);
    await app.waitFor(`document.querySelector('.file-row[data-path$="/notes.txt"]')`);
    await trashThroughMenu("notes.txt");
    await app.waitFor(`document.querySelector(".toast__action")`);
    writeFileSync(join(work, "notes.txt"), "new notes\n");

    await app.click(".toast__action");
    await app.waitFor(`document.querySelector(".files-message--error")`);
    assert.equal(await message(), "Couldn't put back notes.txt: something with that name is there now.");
    assert.equal(readFileSync(join(work, "notes.txt"), "utf8"), "new notes\n");
    assert.deepEqual(trashedNames(), ["notes.txt"]);
    assert.equal(readFileSync(join(trash, "files", "notes.txt"), "utf8"), "old notes\n");
  });
});
