// Typing the moment a view opens on a busy machine, while the view's stored state is still on its
// way: every character typed stays, and what was typed (not the older stored draft) is what the
// program keeps. Busy loops run beside the real binary to make the stored reads slow.

import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, describe, it } from "node:test";
import { dataFile, removeHome, seedSettings, storedData } from "../lib/appHome.mjs";
import { keepCoresBusy } from "../lib/busyMachine.mjs";
import { Desktop } from "../lib/desktop.mjs";

const chatThread = (id, title, updatedAt, text) => ({
  id,
  title,
  updatedAt,
  messages: [{ id: `m_${id}`, role: "u", time: "09:00", text, refs: [] }],
});

/** Waits until the data file on disk satisfies `holds`; answers the map. */
async function waitForStored(home, holds, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const map = storedData(home);
    if (holds(map)) return map;
    if (Date.now() > end) return map;
    await new Promise((r) => setTimeout(r, 100));
  }
}

/**
 * What the field holds must be every character typed. A stored draft that the page took before
 * the first key press reached it comes first (the keys then follow it, as they would for a person
 * who saw it); anything else (a character lost, the draft written over the typing) is a failure.
 */
function assertKeptTyping(t, value, typed, storedDraft) {
  assert.ok(value === typed || value === storedDraft + typed, `every character typed is kept: ${JSON.stringify(value)}`);
  t.diagnostic(value === typed ? "the keys reached the page before the stored draft" : "the stored draft reached the page first");
}

describe("typing the moment a view opens on a busy machine", () => {
  let app;
  let home;

  /** Starts the app with busy loops beside it and types into `field` the moment it is there. */
  async function typeAsSoonAsShown(field, text) {
    const busy = keepCoresBusy();
    try {
      app = await Desktop.launch({ home });
      // Asked again and again without a pause, so the first key goes out the moment the field is drawn.
      const end = Date.now() + 30000;
      for (;;) {
        try {
          await app.type(field, text);
          break;
        } catch (error) {
          if (Date.now() > end || !/no such element/.test(String(error.message))) throw error;
        }
      }
    } finally {
      await busy.stop();
    }
  }

  afterEach(async () => {
    await app?.close();
    app = undefined;
    if (home) await removeHome(home);
  });

  it("AI Chat keeps every character and makes the text the shown conversation's draft", async (t) => {
    home = mkdtempSync(join(tmpdir(), "korvane-typing-chat-"));
    seedSettings(home, {
      "tour.seen": true,
      "token.autoDaily": false,
      "ui.activeModule": "chat",
      "chat.activeId": "thr_beta",
      "chat.drafts": {
        thr_beta: { input: "an older draft for Beta", attached: [] },
        thr_alpha: { input: "Alpha's draft", attached: [] },
      },
    });
    const map = storedData(home);
    // A long history, as a user of some months has: the view takes a while to read and list it.
    const older = Array.from({ length: 150 }, (_, i) => chatThread(`thr_old${i}`, `Older question ${i}`, 100_000 + i, "x".repeat(2000)));
    map["chat.threads"] = [chatThread("thr_beta", "Beta", 2_000_000, "b"), chatThread("thr_alpha", "Alpha", 1_000_000, "a"), ...older];
    writeFileSync(dataFile(home), JSON.stringify(map));

    const typed = "Which invoices are overdue this month?";
    await typeAsSoonAsShown(".chat-view .chat-composer__field", typed);
    await app.waitFor("document.querySelector('.chat-row.active')");
    await new Promise((r) => setTimeout(r, 600));
    const shown = await app.session.execute(`return {
      value: document.querySelector(".chat-composer__field").value,
      canSend: !document.querySelector(".chat-send").disabled,
      active: document.querySelector(".chat-row.active .chat-row__title").textContent,
    };`);
    assertKeptTyping(t, shown.value, typed, "an older draft for Beta");
    assert.deepEqual({ canSend: shown.canSend, active: shown.active }, { canSend: true, active: "Beta" });

    // What the composer shows is what is kept as Beta's draft; Alpha's draft is left as it was.
    const stored = await waitForStored(home, (m) => m["setting.chat.drafts"]?.thr_beta?.input === shown.value);
    assert.deepEqual(stored["setting.chat.drafts"], {
      thr_alpha: { input: "Alpha's draft", attached: [] },
      thr_beta: { input: shown.value, attached: [] },
    });
  });

  it("the document assistant in Files keeps every character and stores the typed question", async (t) => {
    home = mkdtempSync(join(tmpdir(), "korvane-typing-files-"));
    const work = join(home, "Workspace");
    mkdirSync(work, { recursive: true });
    writeFileSync(join(work, "contract.txt"), "Renewal: the contract renews each January unless cancelled.\n");
    seedSettings(home, {
      "tour.seen": true,
      "token.autoDaily": false,
      "files.root": work,
      "files.ai.draft": "an older assistant question",
    });

    const typed = "What does the contract say about renewals?";
    await typeAsSoonAsShown(".assistant__input textarea", typed);
    await app.waitFor(`document.querySelector('.file-row[data-path$="contract.txt"]')`);
    await new Promise((r) => setTimeout(r, 600));
    const value = await app.session.execute(`return document.querySelector(".assistant__input textarea").value;`);
    assertKeptTyping(t, value, typed, "an older assistant question");

    const stored = await waitForStored(home, (m) => m["setting.files.ai.draft"] === value);
    assert.equal(stored["setting.files.ai.draft"], value);
  });
});
