// The search palette on the real binary, by keyboard alone: Ctrl+K over any view, a workspace
// file and a stored conversation found by a word of theirs (without its tone marks) and opened
// selected in their views, a conversation started from the palette found by its title right
// after, Escape giving the focus back, and commands that switch the view and the theme.

import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { removeHome, seedData, seedSettings } from "../lib/appHome.mjs";
import { Desktop } from "../lib/desktop.mjs";
import { SearchPalette } from "../pages/searchPalette.mjs";

/** The page expression that finds the element of a CSS selector. */
const found = (css) => `document.querySelector(${JSON.stringify(css)})`;

const NOW = 1_765_000_000_000;

function message(id, role, text) {
  return role === "u"
    ? { id, role, time: "09:30", text, refs: [] }
    : { id, role, time: "09:31", modelName: "Family 7B", text, cost: null, generating: false, stopped: false, error: false };
}

const conversations = [
  {
    id: "thr_weekly",
    title: "Weekly plan",
    updatedAt: NOW,
    messages: [message("m1", "u", "What should I do first this week?"), message("m2", "a", "Send the quotes, then call the printer.")],
  },
  {
    id: "thr_vat",
    title: "Thuế GTGT quý 3",
    updatedAt: NOW - 86_400_000,
    messages: [message("m3", "u", "Khi nào phải nộp tờ khai thuế quý 3?"), message("m4", "a", "Chậm nhất là ngày 31 tháng 10.")],
  },
];

let home;
let workspace;
let app;
let palette;

before(async () => {
  home = mkdtempSync(join(tmpdir(), "korvane-search-e2e-"));
  workspace = join(home, "Workspace");
  mkdirSync(join(workspace, "Báo giá"), { recursive: true });
  for (let i = 0; i < 30; i++) writeFileSync(join(workspace, `ghi chú ${String(i).padStart(2, "0")}.txt`), "x");
  writeFileSync(join(workspace, "Hóa đơn Minh Long.pdf"), "%PDF-1.4\n");
  writeFileSync(join(workspace, "Báo giá", "Quote Phương Nam.docx"), "x");
  seedSettings(home, { "tour.seen": true, "token.autoDaily": false, "ui.activeModule": "chat", "files.root": workspace, theme: "dark" });
  seedData(home, { "chat.threads": conversations });
  app = await Desktop.launch({ home });
  palette = new SearchPalette(app);
  await app.waitFor(`document.querySelector('[data-active-view="chat"] [data-thread="thr_weekly"]')`);
});

after(async () => {
  await app?.close();
  if (home) await removeHome(home);
});

describe("the search palette", () => {
  it("opens with Ctrl+K and gives the focus back on Escape", async () => {
    const before = await app.session.execute(`document.querySelector('.chat-composer textarea, textarea')?.focus(); return document.activeElement?.outerHTML.slice(0, 60);`);
    await palette.open();
    assert.equal(await palette.isOpen(), true);
    await palette.press("Escape");
    await app.waitFor(`!document.querySelector('[data-testid="search-palette"]')`);
    assert.equal(await app.session.execute(`return document.activeElement?.outerHTML.slice(0, 60);`), before);
  });

  it("finds a workspace file by a word typed without tone marks and opens it selected in Files", async () => {
    await palette.open();
    await palette.type("hoa don");
    const groups = await palette.groups();
    const files = groups.find((group) => group.heading === "Workspace files");
    const path = join(workspace, "Hóa đơn Minh Long.pdf");
    assert.deepEqual(
      files?.options.map((option) => [option.id, option.marks]),
      [[path, ["Hóa", "đơn"]]],
    );
    await palette.choose(path);
    await app.waitFor(`document.querySelector('[data-active-view="files"] [role="row"][aria-selected="true"]')`);
    const selected = await app.session.execute(
      `return Array.from(document.querySelectorAll('[data-active-view="files"] [role="row"][aria-selected="true"]')).map((row) => row.dataset.path);`,
    );
    assert.deepEqual(selected, [path]);
  });

  it("finds a file inside a folder by the beginning of its name's word", async () => {
    await palette.open();
    await palette.type("phuong");
    const path = join(workspace, "Báo giá", "Quote Phương Nam.docx");
    await palette.choose(path);
    await app.waitFor(found(`[data-active-view="files"] [role="row"][aria-selected="true"][data-path=${JSON.stringify(path)}]`));
  });

  it("finds a conversation by a word of one of its messages and opens it selected in AI Chat", async () => {
    await palette.open();
    await palette.type("nop to khai");
    const groups = await palette.groups();
    const chats = groups.find((group) => group.heading === "Conversations");
    assert.deepEqual(chats?.options.map((option) => option.id), ["thr_vat"]);
    assert.deepEqual(chats?.options[0]?.marks, ["nộp", "tờ", "khai"]);
    await palette.choose("thr_vat");
    await app.waitFor(`document.querySelector('[data-active-view="chat"] [data-thread="thr_vat"] [aria-current="true"]')`);
  });

  it("starts a new chat by command, and the new conversation is found by its title", async () => {
    await palette.open();
    await palette.type("new chat");
    await palette.choose("chat.new");
    await app.waitFor(`document.querySelectorAll('[data-active-view="chat"] [data-thread]').length === 3`);
    const created = await app.session.execute(
      `return document.querySelector('[data-active-view="chat"] [aria-current="true"]')?.closest("[data-thread]")?.dataset.thread;`,
    );
    assert.match(created, /^thr_/);
    await palette.open();
    await palette.type("new conv");
    await app.waitFor(found(`[data-testid="search-palette"] [data-record-id=${JSON.stringify(created)}]`));
    await palette.press("Escape");
  });

  it("switches the view and the theme by command", async () => {
    await palette.open();
    await palette.type("go settings");
    await palette.choose("go.settings");
    await app.waitFor(`document.querySelector('[data-active-view="settings"]')`);

    await palette.open();
    await palette.type("light");
    await palette.choose("theme.light");
    await app.waitFor(`document.documentElement.getAttribute("data-theme") === "light"`);
  });
});
