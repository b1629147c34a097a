// AI Chat keeps the drafts of the 30 conversations written in last: a 31st draft pushes out the one
// saved longest ago, which is the first key of the stored drafts object. The host hands the object
// back in the order the page stored it, at start and after a restart, so the oldest draft goes
// and never a recent one whose conversation id happens to sort first.

import assert from "node:assert/strict";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, describe, it } from "node:test";
import { dataFile, removeHome, seedSettings, shutDown, storedData } from "../lib/appHome.mjs";
import { Desktop } from "../lib/desktop.mjs";

const chatThread = (id, title, updatedAt) => ({
  id,
  title,
  updatedAt,
  messages: [{ id: `m_${id}`, role: "u", time: "09:00", text: `About ${title}`, refs: [] }],
});

/** Thirty drafts saved oldest first; the ids fall as they get newer, so sorting them reverses the age. */
const SEEDED = Array.from({ length: 30 }, (_, i) => `thr_${99 - i}`);

/** Waits until the stored drafts satisfy `holds`; answers them (as last read) either way. */
async function storedDrafts(home, holds, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const drafts = storedData(home)["setting.chat.drafts"] ?? {};
    if (holds(drafts) || Date.now() > end) return drafts;
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** Types a draft into the shown conversation, which must be `title`. */
async function typeDraft(app, title, text) {
  await app.waitFor(`document.querySelector(".chat-row.active .chat-row__title")?.textContent === ${JSON.stringify(title)}`);
  await app.type(".chat-view .chat-composer__field", text);
}

describe("AI Chat drafts", () => {
  let app;
  const home = mkdtempSync(join(tmpdir(), "korvane-chat-drafts-"));

  after(async () => {
    if (app) await shutDown(app);
    await removeHome(home);
  });

  it("a 31st draft pushes out the one saved longest ago, also after a restart", async () => {
    seedSettings(home, {
      "tour.seen": true,
      "token.autoDaily": false,
      "ui.activeModule": "chat",
      "chat.activeId": "thr_new",
      "chat.drafts": Object.fromEntries(SEEDED.map((id) => [id, { input: `draft for ${id}`, attached: [] }])),
    });
    const map = storedData(home);
    map["chat.threads"] = [
      chatThread("thr_new", "New one", 3_000_000),
      chatThread("thr_later", "Later one", 2_000_000),
      ...SEEDED.map((id, i) => chatThread(id, `Older ${id}`, 1_000_000 + i)),
    ];
    writeFileSync(dataFile(home), JSON.stringify(map));

    app = await Desktop.launch({ home });
    await typeDraft(app, "New one", "a draft for the new one");
    const first = await storedDrafts(home, (drafts) => "thr_new" in drafts);
    assert.deepEqual(Object.keys(first), [...SEEDED.slice(1), "thr_new"], "the oldest draft (thr_99) went");

    // After a restart the drafts come back in the order this run saved them.
    await shutDown(app);
    app = await Desktop.launch({ home });
    await app.click('.chat-row[data-thread="thr_later"] .chat-row__main', 15000);
    await typeDraft(app, "Later one", "a draft for the later one");
    const second = await storedDrafts(home, (drafts) => "thr_later" in drafts);
    assert.deepEqual(Object.keys(second), [...SEEDED.slice(2), "thr_new", "thr_later"], "the oldest draft left (thr_98) went");
    assert.equal(second.thr_new.input, "a draft for the new one");
  });
});
