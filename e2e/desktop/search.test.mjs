// The search palette on the real binary, by keyboard alone: Ctrl+K over any view, a workspace
// file and a stored conversation found by a word of theirs (without its tone marks) and opened
// selected in their views, a conversation started from the palette found by its title right
// after, Escape giving the focus back, and commands that switch the view and the theme. A record
// of each business view (a contact by its timeline, a ledger entry, a quote, an archived mail,
// written marketing content, a translation) is found the same way and opened selected in its
// view; a note made from the palette is found by the title typed into it, and the palette's
// new-transaction, new-invoice and compose commands open their forms. With encryption on, "Lock
// the data" asks for the recovery code (a wrong one changes nothing), then the run starts again
// locked with the key gone from the real keychain and no record is found until the code unlocks it.

import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { removeHome, saveShot, seedData, seedSettings, shutDown } from "../lib/appHome.mjs";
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

const DAY_TEXT = "20/08/2026";

/** One record of each business view, each found by the words in `words` (no tone marks). */
const records = {
  "crm.contacts": [
    {
      id: "ct_hanh",
      name: "Trần Thị Hạnh",
      co: "Nhà sách Cửu Long",
      deal: "nego",
      tags: ["VIP"],
      createdAt: "08/2026",
      timeline: [{ id: "tl_1", kind: "call", title: "Call", date: DAY_TEXT, text: "Hẹn giao sách giáo khoa đầu tháng" }],
    },
  ],
  "accounting.tx": [
    { id: "tx_print", date: DAY_TEXT, party: "Xưởng in Hoàng Gia", kind: "out", amount: 3_200_000, category: "Office expenses", taxRate: 10, status: "ok", note: "Tờ rơi khai trương" },
  ],
  "accounting.invoices": [
    {
      id: "inv_binh",
      createdAt: NOW,
      type: "quote",
      code: "QUO-2026-0007",
      customer: "Khách sạn Bình Minh",
      customerInfo: "Vũng Tàu",
      date: DAY_TEXT,
      items: [{ id: "li_1", desc: "Bánh mì chả cá", qty: 40, price: 25_000 }],
      vatRate: 8,
      note: "",
    },
  ],
  "email.messages": [
    {
      id: "m_beans",
      folder: "archive",
      from: "Lê Quang",
      addr: "quang@example.vn",
      avatar: "LQ",
      time: "Aug 20",
      when: ["Aug 20", ""],
      subj: "Đơn đặt hàng cà phê hạt",
      snip: "Gửi anh bảng giá rang xay",
      body: "Gửi anh bảng giá rang xay tháng này.",
      read: true,
    },
  ],
  "marketing.outputs": [
    { id: "mk_lotus", title: "Trà sen mùa thu", tpl: "Facebook Post", channel: "Facebook", length: "Short", tone: "Friendly, approachable", lang: "Vietnamese", content: "Hương sen dịu nhẹ cho buổi chiều thu.", tokens: 210, st: "dft", stLabel: "Draft", when: "today 09:05", createdAt: NOW },
  ],
  "translate.history": [{ id: "tr_thanks", source: "Vietnamese", target: "English", input: "Cảm ơn quý khách đã ủng hộ", output: "Thank you for your support", tokens: 20, createdAt: NOW }],
};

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
  seedSettings(home, {
    "tour.seen": true,
    "token.autoDaily": false,
    "ui.activeModule": "chat",
    "files.root": workspace,
    theme: "dark",
    "apps.enabled": { files: true, chat: true, notes: true, crm: true, accounting: true, email: true, marketing: true, translation: true },
  });
  seedData(home, { "chat.threads": conversations, ...records });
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

describe("the records of each view", () => {
  /** Types `words`, checks the record is in its group with its words marked, and opens it. */
  async function openFound(words, heading, id, marks, shot) {
    await palette.open();
    await palette.type(words);
    const group = (await palette.groups()).find((candidate) => candidate.heading === heading);
    assert.deepEqual(group?.options.map((option) => [option.id, option.marks]), [[id, marks]]);
    if (shot) await saveShot(app, shot);
    await palette.choose(id);
  }

  it("finds a contact by its timeline and opens it selected in the CRM", async () => {
    await openFound("sach giao khoa", "Contacts", "ct_hanh", ["giao", "sách", "giáo", "khoa"], "search-contact");
    await app.waitFor(found('[data-active-view="crm"] [role="row"][data-contact="ct_hanh"][aria-selected="true"]'));
    await app.waitFor(`document.querySelector('[data-active-view="crm"] .crm-detail')?.textContent.includes("Trần Thị Hạnh")`);
  });

  it("finds a ledger entry by its note and a quote by its customer, each selected in its Accounting tab", async () => {
    await openFound("to roi", "Transactions", "tx_print", ["Tờ", "rơi"]);
    await app.waitFor(found('[data-active-view="accounting"] [role="row"][data-tx="tx_print"][aria-selected="true"]'));
    await openFound("binh minh", "Invoices and quotes", "inv_binh", ["Bình", "Minh"]);
    await app.waitFor(found('[data-active-view="accounting"] [role="row"][data-doc="QUO-2026-0007"][aria-selected="true"]'));
  });

  it("finds an archived mail by its subject and shows it selected in its folder", async () => {
    await openFound("ca phe hat", "Mail", "m_beans", ["cà", "phê", "hạt"]);
    await app.waitFor(found('[data-active-view="email"] [data-id="m_beans"][aria-selected="true"]'));
  });

  it("finds written marketing content and a translation, each shown again in its view", async () => {
    await openFound("tra sen", "Marketing history", "mk_lotus", ["Trà", "sen"]);
    await app.waitFor(`document.querySelector('[data-active-view="marketing"] .mk-history__item--on')?.textContent.includes("Trà sen mùa thu")`);
    await openFound("ung ho", "Translations", "tr_thanks", ["ủng", "hộ"]);
    await app.waitFor(found('[data-active-view="translate"] [data-entry-id="tr_thanks"] [aria-current="true"]'));
  });

  it("makes a note from the palette, finds it by the title typed into it and opens it selected", async () => {
    await palette.open();
    await palette.type("new note");
    await palette.choose("notes.new");
    await app.waitFor(`document.querySelector('[data-active-view="notes"] .notes-editor__title')?.value === "Untitled note"`);
    // Into the title (End), select its text (Ctrl+A) and type over it, as a person would.
    await app.type(".notes-editor__title", "\uE010");
    await palette.press("Control", "a");
    await app.type(".notes-editor__title", "Tet delivery plan");
    await app.waitFor(`document.querySelector('[data-active-view="notes"] .notes-row[data-state=on] .notes-row__title')?.textContent === "Tet delivery plan"`);
    const id = await app.session.execute(`return document.querySelector('[data-active-view="notes"] .notes-row[data-state=on]')?.dataset.noteId;`);
    // Another note shown first (one of those a first start writes), so the one made must be chosen.
    await openFound("welcome", "Notes", "note_seed_welcome", ["Welcome"]);
    await app.waitFor(found('[data-active-view="notes"] [data-note-id="note_seed_welcome"] [aria-current="true"]'));
    await palette.open();
    await palette.type("tet deliv");
    await palette.choose(id);
    await app.waitFor(found(`[data-active-view="notes"] [data-note-id=${JSON.stringify(id)}] [aria-current="true"]`));
  });

  it("opens the new transaction, new invoice and compose forms by command", async () => {
    for (const [words, command, form] of [
      ["new trans", "accounting.newTx", '[data-testid="accounting-tx-dialog"]'],
      ["new invoice", "accounting.newInvoice", '[data-testid="accounting-doc-dialog"]'],
    ]) {
      await palette.open();
      await palette.type(words);
      await palette.choose(command);
      await app.waitFor(found(form));
      await palette.press("Escape");
      await app.waitFor(`!${found(form)}`);
    }
    await palette.open();
    await palette.type("compose");
    await palette.choose("email.compose");
    await app.waitFor(found('[data-active-view="email"] .email-composer'));
  });
});

describe("locking the data from the palette", () => {
  let lockedHome;
  let locked;
  let code;

  before(async () => {
    lockedHome = mkdtempSync(join(tmpdir(), "korvane-search-lock-"));
    // The same records, with encryption turned on: the file and this machine's key.
    const first = await Desktop.launch({ home: lockedHome });
    try {
      await first.invoke("keychain_delete", { key: "data-key" });
      const map = {
        "setting.tour.seen": true,
        "setting.token.autoDaily": false,
        "setting.ui.activeModule": "chat",
        "setting.apps.enabled": { files: true, chat: true, crm: true },
        "chat.threads": conversations,
        ...records,
      };
      const enabled = await first.invoke("enc_enable", { plaintextJson: JSON.stringify(map) });
      assert.equal(enabled.ok, true, enabled.error);
      code = enabled.value;
    } finally {
      await shutDown(first);
    }
    locked = await Desktop.launch({ home: lockedHome });
  });

  after(async () => {
    if (locked) {
      await locked.invoke("keychain_delete", { key: "data-key" });
      await shutDown(locked);
    }
    if (lockedHome) await removeHome(lockedHome);
  });

  /** The headings of the groups `words` finds, commands left out. */
  async function recordGroups(words) {
    const lockPalette = new SearchPalette(locked);
    await lockPalette.open();
    await lockPalette.type(words);
    const headings = (await lockPalette.groups()).map((group) => group.heading).filter((heading) => heading !== "Commands");
    await lockPalette.press("Escape");
    await locked.waitFor(`!document.querySelector('[data-testid="search-palette"]')`);
    return headings;
  }

  it("asks for the recovery code, then the data is locked and no record is found until it is unlocked", async () => {
    const lockPalette = new SearchPalette(locked);
    await locked.waitFor(`document.querySelector(".titlebar-search")?.dataset.indexState === "ready"`);
    assert.deepEqual(await recordGroups("sach giao"), ["Contacts"]);

    await lockPalette.open();
    await lockPalette.type("lock");
    await lockPalette.choose("data.lock");
    await locked.waitFor(`document.activeElement?.matches('[data-testid="lock-data-dialog"] input')`);
    // A wrong code changes nothing.
    await locked.type('[data-testid="lock-data-dialog"] input', "K7QD-0000-0000-0000-0000-0000\uE007");
    await locked.waitFor(`document.querySelector('[data-testid="lock-data-dialog"]')?.textContent.includes("does not match")`, 30000);
    await saveShot(locked, "search-lock-dialog");
    assert.deepEqual((await locked.invoke("enc_status", {})).value, { encrypted: true, unlocked: true });

    await lockPalette.press("Escape");
    await locked.waitFor(`!document.querySelector('[data-testid="lock-data-dialog"]')`);
    await lockPalette.open();
    await lockPalette.type("lock");
    await lockPalette.choose("data.lock");
    await locked.waitFor(`document.activeElement?.matches('[data-testid="lock-data-dialog"] input')`);
    await locked.session.execute(`window.__beforeLock = true; return true;`);
    await locked.type('[data-testid="lock-data-dialog"] input', `${code}\uE007`);
    await locked.waitFor("!window.__beforeLock && document.querySelector('.locked-banner')", 30000);
    // The page has started again: its shortcut listens once the search has settled into its locked state.
    await locked.waitFor(`document.querySelector(".titlebar-search")?.dataset.indexState === "locked"`);
    assert.deepEqual((await locked.invoke("enc_status", {})).value, { encrypted: true, unlocked: false });
    assert.deepEqual(await recordGroups("sach giao"), []);
    assert.match(await locked.session.execute(`return document.querySelector(".locked-banner").textContent;`), /locked/);

    // Unlocked with the code in Settings: the records are found again.
    await lockPalette.open();
    await lockPalette.type("go settings");
    await lockPalette.choose("go.settings");
    await locked.waitFor(`document.activeElement?.matches("[data-testid=recovery-code]")`);
    await locked.session.execute(`window.__beforeUnlock = true; return true;`);
    await locked.type("[data-testid=recovery-code]", `${code}\uE007`);
    await locked.waitFor("!window.__beforeUnlock && document.querySelector('[data-active-view]') && !document.querySelector('.locked-banner')", 30000);
    await locked.waitFor(`document.querySelector(".titlebar-search")?.dataset.indexState === "ready"`);
    assert.deepEqual(await recordGroups("sach giao"), ["Contacts"]);
  });
});
