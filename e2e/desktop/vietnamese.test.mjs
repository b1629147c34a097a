// Every view in Vietnamese on the real binary: no text drawn in the window may be the one the same
// view draws in English, apart from names and units that read the same in both languages.
//
// Both walks start from the same home (signed in to the test's own korvane-cloud, a workspace with
// two files, every app on, a conversation stored by an English session earlier) and open the views
// in the same order with real clicks; only the language setting differs.

import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { removeHome, seedData, seedSettings, shutDown } from "../lib/appHome.mjs";
import { startCloud, stopCloud } from "../lib/cloudService.mjs";
import { launchApp } from "../lib/launchApp.mjs";
import { SignInDialog } from "../pages/signInDialog.mjs";
import { ALL_VIEWS, EVERY_APP_ON, ViewWalk } from "../pages/viewWalk.mjs";

/** Names, abbreviations and units that read the same in Vietnamese (shared with the dictionary test). */
const SAME_IN_BOTH = new Set(JSON.parse(readFileSync(join(import.meta.dirname, "../../ui/app/sameInBothLanguages.json"), "utf8")).texts);
/** A size with its unit ("1.2 KB"). */
const SIZE = /^[\d.,]+ (B|KB|MB|GB|TB)$/;

const EMAIL = "quan-ca-phe@example.com";
/** The avatar's initials of that address. */
const INITIALS = "QU";
const WORKSPACE = "cua-hang";
const FILES = { "bang-gia.csv": "Món,Giá\nCà phê sữa,25000\n", "thuc-don.txt": "Cà phê sữa đá\nTrà đào\n" };
const THREAD = {
  id: "thr_walk",
  title: "Giá cà phê sữa",
  updatedAt: Date.UTC(2026, 7, 24, 9),
  messages: [
    { id: "m_q1", role: "u", time: "09:00", text: "Giá cà phê sữa bao nhiêu?", refs: [] },
    // Stored by an English session: the generic model name, the cost line and the stop are English.
    {
      id: "m_a1",
      role: "a",
      time: "09:00",
      modelName: "AI model",
      text: "Hai mươi lăm nghìn đồng.",
      cost: "Used ~1,234 tokens · cloud · zero-retention",
      generating: false,
      stopped: false,
      error: false,
    },
    { id: "m_q2", role: "u", time: "09:01", text: "Còn trà đào?", refs: [] },
    { id: "m_a2", role: "a", time: "09:01", modelName: "AI model", text: "Generation stopped.", cost: null, generating: false, stopped: true, error: false },
  ],
};

// One customer the user entered in Vietnamese, instead of the CRM's English sample contacts.
const CONTACT = {
  id: "c_walk",
  init: "TM",
  grad: "linear-gradient(135deg,#14a5e9,#21c06a)",
  name: "Nguyễn Thị Mai",
  co: "Quán cà phê Mai",
  phone: "0903 111 222",
  email: "mai@quancaphe.vn",
  location: "Quận 3",
  deal: "nego",
  tags: ["Khách sỉ"],
  createdAt: "08/2026",
  timeline: [],
};

/** What the user wrote or named (the path to the workspace runs through the system's "tmp"). */
const USER_DATA = new Set([
  EMAIL,
  INITIALS,
  "tmp",
  WORKSPACE,
  ...Object.keys(FILES),
  ...Object.values(FILES).map((text) => text.replace(/\s+/g, " ").trim()),
  THREAD.title,
  ...[CONTACT.init, CONTACT.name, CONTACT.co, CONTACT.email, CONTACT.location, ...CONTACT.tags],
  ...THREAD.messages.filter((m) => m.text !== "Generation stopped.").map((m) => m.text),
]);

/** One ledger entry the user wrote in Vietnamese, instead of the Accounting view's English sample ledger. */
const LEDGER_ENTRY = {
  id: "tx_walk",
  date: "24/08/2026",
  party: "Quán cà phê Mai",
  kind: "in",
  amount: 2_500_000,
  category: "Sales revenue",
  taxRate: 10,
  status: "ok",
};
// Its party and the party's initials, drawn among the counterparties.
for (const text of [LEDGER_ENTRY.party, "QM"]) USER_DATA.add(text);

/** A post, a brand kit and a brief the user wrote in Vietnamese, instead of the Marketing view's English samples. */
const POST = {
  id: "mk_walk",
  title: "Cà phê đào cam",
  tpl: "Facebook Post",
  channel: "Facebook",
  length: "Medium",
  tone: "Friendly, approachable",
  lang: "Vietnamese",
  content: "Cà phê đào cam đã có mặt cuối tuần này.",
  brief: "Ra mắt cà phê đào cam",
  tokens: 120,
  st: "dft",
  stLabel: "Draft",
  when: "today 09:05",
  createdAt: Date.UTC(2026, 7, 24, 9),
};
const BRAND_KIT = {
  initials: "QM",
  name: "Quán cà phê Mai",
  tagline: "Cà phê rang xay tại quán",
  tone: "Thân thiện, gần gũi",
  industry: "Ăn uống · Cà phê",
  font: "Be Vietnam Pro",
  colors: ["#14a5e9", "#21c06a", "#f5c451", "#e9dcc4", "#1c2331"],
};
const BRIEF = "Giảm 20% cho 100 khách đầu tiên tại chi nhánh Quận 3.";
/** A mailbox the user keeps in Vietnamese: one message, one label, one account. */
const MAIL_LABEL = { id: "lb-walk", text: "Khách hàng", color: "var(--blue)" };
const MAIL = {
  id: "m_walk",
  folder: "inbox",
  from: "Nguyễn Thị Mai",
  addr: "mai@quancaphe.vn",
  avatar: "M",
  time: "Today",
  when: ["Today", "09:12"],
  subj: "Đặt thêm hai thùng cà phê",
  snip: "Chị gửi đơn đặt thêm hai thùng cà phê cho tuần sau.",
  body: "Chào em,\n\nChị gửi đơn đặt thêm hai thùng cà phê cho tuần sau.\n\nMai",
  lbl: { id: MAIL_LABEL.id, text: MAIL_LABEL.text },
  read: false,
};
const MAIL_ACCOUNT = {
  id: "acct-walk",
  name: "Hộp thư quán",
  email: EMAIL,
  imapHost: "",
  imapPort: 993,
  smtpHost: "",
  smtpPort: 465,
  username: EMAIL,
  provider: "local",
  createdAt: 0,
};
for (const text of [POST.title, POST.content, BRAND_KIT.name, BRAND_KIT.tagline, BRAND_KIT.tone, BRAND_KIT.industry, BRAND_KIT.initials, BRAND_KIT.font, BRIEF])
  USER_DATA.add(text);
/** One note the user wrote in Vietnamese, instead of the notebook's English welcome notes. */
const NOTE = { id: "n_walk", title: "Việc cần làm", body: "Gọi nhà cung cấp cà phê.", updatedAt: Date.UTC(2026, 7, 24, 9) };
for (const text of [NOTE.title, NOTE.body]) USER_DATA.add(text);
// The account's initials, and the message's body as the reading pane draws it.
for (const text of ["HT", MAIL.body.replace(/\s+/g, " ")]) USER_DATA.add(text);
for (const text of [MAIL_LABEL.text, MAIL.from, MAIL.addr, MAIL.avatar, MAIL.subj, MAIL.snip, MAIL_ACCOUNT.name]) USER_DATA.add(text);

const hasWords = (text) => /\p{L}{2,}/u.test(text);

describe("Vietnamese on the real binary", () => {
  let cloud;
  let cloudData;
  before(async () => {
    cloudData = mkdtempSync(join(tmpdir(), "korvane-cloud-vi-"));
    cloud = await startCloud(cloudData);
  });
  after(async () => {
    await stopCloud(cloud);
    rmSync(cloudData, { recursive: true, force: true });
  });

  /** Opens every view in `lang` and answers the texts each one draws (Files twice: with a selection too). */
  async function walk(lang) {
    const home = mkdtempSync(join(tmpdir(), `korvane-walk-${lang}-`));
    const workspace = join(home, WORKSPACE);
    mkdirSync(workspace);
    for (const [name, text] of Object.entries(FILES)) writeFileSync(join(workspace, name), text);
    seedSettings(home, {
      lang,
      "tour.seen": true,
      "token.autoDaily": false,
      "apps.enabled": EVERY_APP_ON,
      "files.root": workspace,
      "storage.root": workspace,
      "chat.activeId": THREAD.id,
      "marketing.brandkit": BRAND_KIT,
      "marketing.compose.brief": BRIEF,
    });
    seedData(home, { "chat.threads": [THREAD], "crm.contacts": [CONTACT], "crm.tasks": [] });
    seedData(home, { "accounting.tx": [LEDGER_ENTRY], "marketing.outputs": [POST] });
    seedData(home, { "email.messages": [MAIL], "email.labels": [MAIL_LABEL], "email.accounts": [MAIL_ACCOUNT], "notes.items": [NOTE] });
    const app = await launchApp({ home, cloud });
    try {
      const views = new ViewWalk(app);
      await views.ready();
      await new SignInDialog(app).signIn(cloudData, EMAIL);
      const shown = {};
      for (const view of ALL_VIEWS) {
        await views.open(view);
        shown[view] = await views.visibleTexts();
        if (view === "files") {
          await app.click(`[data-path$="/bang-gia.csv"]`);
          await app.waitFor("document.querySelector('.bulk-bar')");
          shown["files, one file selected"] = await views.visibleTexts();
        }
      }
      return shown;
    } finally {
      await shutDown(app);
      await removeHome(home);
    }
  }

  it("draws no English text of any view, apart from names and units", async () => {
    const english = await walk("en");
    const vietnamese = await walk("vi");
    assert.deepEqual(Object.keys(vietnamese), Object.keys(english));
    const leftEnglish = [];
    for (const [view, texts] of Object.entries(vietnamese)) {
      assert.ok(texts.length > 5, `${view} drew almost nothing: ${JSON.stringify(texts)}`);
      const inEnglish = new Set(english[view]);
      for (const text of texts) {
        const expected = !hasWords(text) || SAME_IN_BOTH.has(text) || SIZE.test(text) || USER_DATA.has(text);
        if (inEnglish.has(text) && !expected) leftEnglish.push(`${view}: ${text}`);
      }
    }
    assert.deepEqual(leftEnglish, []);
  });
});
