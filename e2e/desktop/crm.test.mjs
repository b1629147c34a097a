// The CRM on the real binary against a real korvane-cloud (with a model server of the test's own
// behind it): a CSV file written by a spreadsheet in a Vietnamese locale is imported from disk
// through the native file dialog, searched and filtered; a contact is moved across stages on the
// board with the keyboard; a task and a timeline entry are added; the lead is scored by the AI
// (cost line, balance lowered by exactly what was spent); the listed contacts are exported to a
// file checked on disk; after a restart everything is there; the view reads in Vietnamese.
//
// With KORVANE_SHOTS=<folder> the run also leaves screenshots of the view there.

import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync, rmSync, truncateSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { removeHome, saveShot, seedSettings, shutDown, storedData, writeSettingLive } from "../lib/appHome.mjs";
import { forgetSignIn, startCloud, stopCloud } from "../lib/cloudService.mjs";
import { Desktop } from "../lib/desktop.mjs";
import { startModelServer, stopModelServer } from "../lib/modelServer.mjs";
import { SignInDialog } from "../pages/signInDialog.mjs";

const ANSWER = "Score: 82/100. Asked for a quote twice and replies within a day.";
const TOKENS_PER_ANSWER = 417;
const CTRL = "\uE009";
const ARROW_RIGHT = "\uE014";
const ARROW_DOWN = "\uE015";
const RELEASE = "\uE000";

// As a spreadsheet saves it where the decimal mark is a comma: byte-order mark, semicolons,
// CR LF, Vietnamese headers (with đ), a quoted cell holding the separator and a line break.
const IMPORTED = [
  "\uFEFFHọ và tên;Công ty;Điện thoại;Email;Giai đoạn;Thẻ;Ghi chú;Doanh số",
  "Đặng Thu Hà;Cà phê Sáng;0903 111 222;ha@caphesang.vn;Khách mới;Bán lẻ, VIP;\"Gọi lại thứ Hai; hỏi báo giá\r\nqua Zalo\";12,5",
  "Lê Văn Bình;Nhà sách Gió;0904 333 444;;Đang thương lượng;;;3,75",
  "Phạm Quốc Việt;Gạo Mekong;0905 555 666;viet@gaomekong.vn;Đã chốt;;;8",
].join("\r\n");

/** The CRM as a person sees and drives it. */
class CrmPage {
  constructor(app) {
    this.app = app;
  }

  async open() {
    await this.app.waitFor("document.querySelector('.rail [data-view=crm]')");
    await this.app.click('.rail [data-view="crm"]');
    await this.app.waitFor("document.querySelector('.crm-view .crm-head__name')");
  }

  async clickText(css, text) {
    const clicked = await this.app.session.execute(
      `const el = Array.from(document.querySelectorAll(arguments[0])).find((e) => e.textContent.trim() === arguments[1]);
       el?.click();
       return !!el;`,
      [css, text],
    );
    assert.ok(clicked, `no ${css} reading ${text}`);
  }

  async answerDialog(answer) {
    const queued = await this.app.invoke("automation:dialog_answer", { answer });
    assert.equal(queued.ok, true, queued.error);
  }

  state() {
    return this.app.session.execute(`
      const all = (css) => Array.from(document.querySelectorAll(css)).map((e) => e.textContent.trim());
      return {
        rows: all(".crm-row__name"),
        count: document.querySelector("[data-testid=crm-count]")?.textContent ?? null,
        shown: document.querySelector(".crm-head__name")?.textContent ?? null,
        tasks: all(".crm-task__name"),
        timeline: all(".crm-tl__text"),
        score: document.querySelector("[data-testid=crm-score]")?.textContent ?? null,
        leadCost: document.querySelector("[data-testid=crm-lead-cost]")?.textContent ?? null,
        board: Object.fromEntries(Array.from(document.querySelectorAll(".crm-col")).map((c) => [c.dataset.stage, Array.from(c.querySelectorAll(".crm-card__name")).map((e) => e.textContent)])),
      };`);
  }

  async balance() {
    return this.app.session.execute(
      `const amount = document.querySelector(".chip.token .chip__amount")?.textContent;
       return amount === undefined ? null : Number(amount.replace(/,/g, ""));`,
    );
  }

  /** Clicks a filter chip, scrolling the row of chips to it first as a person would. */
  async chip(id) {
    await this.app.session.execute(`document.querySelector("[data-chip=" + arguments[0] + "]").scrollIntoView({ block: "nearest", inline: "nearest" }); return true;`, [id]);
    await this.app.click(`[data-chip=${id}]`);
  }

  async search(text) {
    await this.app.fill(".crm-search input", text);
  }

  shoot(name) {
    return saveShot(this.app, name);
  }
}

const contactsOf = (home) => storedData(home)["crm.contacts"] ?? [];
const tasksOf = (home) => storedData(home)["crm.tasks"] ?? [];

/** Retries `check` (which throws while the data file does not yet say what it should) for up to 5 s. */
async function eventually(check) {
  const end = Date.now() + 5000;
  for (;;) {
    try {
      return check();
    } catch (error) {
      if (Date.now() > end) throw error;
      await new Promise((r) => setTimeout(r, 100));
    }
  }
}

describe("CRM on the real binary", () => {
  let model;
  let cloudDir;
  let cloud;
  let home;
  let files;
  let app;
  let page;

  before(async () => {
    model = await startModelServer(ANSWER, TOKENS_PER_ANSWER);
    cloudDir = mkdtempSync(join(tmpdir(), "korvane-crm-cloud-"));
    cloud = await startCloud(cloudDir, ["--upstream", model.url]);
    forgetSignIn();
    home = mkdtempSync(join(tmpdir(), "korvane-crm-home-"));
    files = mkdtempSync(join(tmpdir(), "korvane-crm-files-"));
    writeFileSync(join(files, "khach-hang.csv"), IMPORTED);
    // Picked by mistake: a 50 MB export of something else, and a picture.
    writeFileSync(join(files, "huge.csv"), "Name\n");
    truncateSync(join(files, "huge.csv"), 50 * 1024 * 1024);
    writeFileSync(join(files, "logo.csv"), Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0x0d, 0x49, 0x48, 0x44, 0x52, 0xff, 0xfe]));
    seedSettings(home, { "tour.seen": true, "token.autoDaily": false, "apps.enabled": { files: true, chat: true, crm: true } });
    app = await Desktop.launch({ home, apiBase: cloud.api });
    page = new CrmPage(app);
  });

  after(async () => {
    if (app) await shutDown(app);
    await stopCloud(cloud);
    await stopModelServer(model);
    for (const folder of [cloudDir, files]) if (folder) rmSync(folder, { recursive: true, force: true });
    if (home) await removeHome(home);
  });

  it("opens with the sample contacts and imports a semicolon CSV file from disk", async () => {
    await page.open();
    assert.equal((await page.state()).count, "9/9");
    await page.shoot("crm-list-en-dark");
    await app.click("button[aria-label='Import contacts from CSV']");
    await app.waitFor("document.querySelector('[data-testid=crm-import]')");
    const message = () => app.session.execute(`return document.querySelector("[data-testid=crm-import-message]")?.textContent ?? null;`);
    for (const [file, expected] of [
      ["huge.csv", "The file is 50 MB; import takes CSV files up to 10 MB. Nothing was imported."],
      ["logo.csv", "Couldn't read the file. Please use UTF-8 CSV."],
    ]) {
      await page.answerDialog(join(files, file));
      const started = Date.now();
      await page.clickText("[data-testid=crm-import] button", "Choose file");
      await app.waitFor(`document.querySelector("[data-testid=crm-import-message]")?.textContent === ${JSON.stringify(expected)}`, 5000).catch(async (error) => {
        assert.fail(`${file}: ${await message()} (${error.message})`);
      });
      assert.ok(Date.now() - started < 3000, `${file} answered in ${Date.now() - started} ms`);
      assert.equal(contactsOf(home).length, 9);
    }
    await page.answerDialog(join(files, "khach-hang.csv"));
    await page.clickText("[data-testid=crm-import] button", "Choose file");
    await app.waitFor(`document.querySelector("[data-testid=crm-import-message]")?.textContent.startsWith("Imported")`);
    assert.equal(await message(), "Imported 3 contacts. 1 column not recognised and ignored: Doanh số");
    const detected = await app.session.execute(`return Array.from(document.querySelectorAll(".crm-mapping__row dt")).map((e) => e.textContent);`);
    assert.deepEqual(detected.slice(0, 6), ["Họ và tên", "Công ty", "not found", "Điện thoại", "Email", "Giai đoạn"]);
    await page.clickText("[data-testid=crm-import] button", "Close");
    await app.waitFor("!document.querySelector('[data-testid=crm-import]')");

    const stored = await eventually(() => {
      const list = contactsOf(home);
      assert.equal(list.length, 12);
      return list;
    });
    assert.deepEqual(
      stored.slice(0, 3).map((c) => [c.name, c.co, c.phone, c.deal, c.tags]),
      [
        ["Đặng Thu Hà", "Cà phê Sáng", "0903 111 222", "new", ["Bán lẻ", "VIP"]],
        ["Lê Văn Bình", "Nhà sách Gió", "0904 333 444", "nego", []],
        ["Phạm Quốc Việt", "Gạo Mekong", "0905 555 666", "won", []],
      ],
    );
    assert.equal(stored[0].note, "Gọi lại thứ Hai; hỏi báo giá\nqua Zalo");
    assert.equal((await page.state()).shown, "Đặng Thu Hà");
  });

  it("searches without tone marks (đ as d) and filters by chips", async () => {
    await page.search("dang");
    await app.waitFor(`document.querySelector("[data-testid=crm-count]").textContent === "2/12"`);
    assert.deepEqual((await page.state()).rows, ["Đặng Thu Hà", "Đặng Bảo Ngọc"]);
    await page.search("");
    await page.chip("won");
    await app.waitFor(`document.querySelector("[data-testid=crm-count]").textContent === "3/12"`);
    await page.chip("all");
    await app.waitFor(`document.querySelector("[data-testid=crm-count]").textContent === "12/12"`);
  });

  it("moves a contact across stages on the board with the keyboard", async () => {
    await page.clickText(".crm-switch [role=tab]", "Board");
    await app.waitFor("document.querySelector('[data-card]')");
    assert.ok((await page.state()).board.new.includes("Đặng Thu Hà"));
    const card = await app.session.findElement("[data-card]");
    // The first card of the first column is the newest new lead: the imported one.
    assert.equal(await app.session.execute(`return document.querySelector("[data-card]").dataset.card;`), contactsOf(home)[0].id);
    await app.session.sendKeys(card, CTRL + ARROW_RIGHT + RELEASE);
    await app.waitFor(`Array.from(document.querySelectorAll(".crm-col[data-stage=nego] .crm-card__name")).some((e) => e.textContent === "Đặng Thu Hà")`);
    // The focus went with the card: a second press moves it on to Won.
    const focused = Object.values(await app.session.command("GET", "/element/active"))[0];
    assert.equal(await app.session.execute(`return document.activeElement?.dataset.card ?? null;`), contactsOf(home)[0].id);
    await app.session.sendKeys(focused, CTRL + ARROW_RIGHT + RELEASE);
    await app.waitFor(`Array.from(document.querySelectorAll(".crm-col[data-stage=won] .crm-card__name")).some((e) => e.textContent === "Đặng Thu Hà")`);
    await eventually(() => assert.equal(contactsOf(home)[0].deal, "won"));
    await page.shoot("crm-board-en-dark");
    await page.clickText(".crm-switch [role=tab]", "List");
    await app.waitFor("document.querySelector('.crm-row__name')");
  });

  it("adds a task and logs an interaction on the shown contact", async () => {
    await page.clickText(".crm-section__head button", "Add task");
    await app.waitFor("document.querySelector('.crm-taskrow__text')");
    await app.type(".crm-taskrow__text", "Gửi báo giá gói 50 triệu\uE007");
    await app.waitFor(`document.querySelector(".crm-task__name")?.textContent === "Gửi báo giá gói 50 triệu"`);
    await page.clickText(".crm-kinds [role=tab]", "Email");
    await app.type(".crm-composer", "Đã gửi hồ sơ năng lực");
    await page.clickText(".crm-composer__foot button", "Save interaction");
    await app.waitFor(`document.querySelector(".crm-tl__text")?.textContent === "Đã gửi hồ sơ năng lực"`);
    await eventually(() => {
      const [contact] = contactsOf(home);
      assert.deepEqual(contact.timeline.map((entry) => [entry.kind, entry.title, entry.text]), [["email", "Email", "Đã gửi hồ sơ năng lực"]]);
      assert.deepEqual(tasksOf(home).filter((task) => task.contactId === contact.id).map((task) => [task.name, task.kind, task.done]), [["Gửi báo giá gói 50 triệu", "call", false]]);
    });
  });

  it("scores the lead through korvane-cloud: the cost line and the balance agree", async () => {
    await new SignInDialog(app).signIn(cloudDir, "crm-e2e@example.com");
    await app.waitFor("Number(document.querySelector('.chip.token .chip__amount')?.textContent.replace(/,/g, '')) > 0");
    const before = await page.balance();
    await app.click(".crm-action[data-action=score]");
    await app.waitFor(`document.querySelector("[data-testid=crm-score]").textContent === "82"`, 30000);
    const state = await page.state();
    const cost = state.leadCost.match(/^Used ~([\d,]+) tokens · cloud · zero-retention$/);
    assert.ok(cost, state.leadCost);
    const spent = Number(cost[1].replace(/,/g, ""));
    assert.ok(spent > 0);
    await app.waitFor(`Number(document.querySelector(".chip.token .chip__amount").textContent.replace(/,/g, "")) === ${before - spent}`);
    // What went out: the contact's data and its new timeline entry, as English context.
    const sent = JSON.stringify(model.bodies.at(-1));
    assert.match(sent, /Name: Đặng Thu Hà/);
    assert.match(sent, /Deal stage: Won/);
    assert.match(sent, /Email: Đã gửi hồ sơ năng lực/);
    await eventually(() => assert.equal(contactsOf(home)[0].aiScore, ANSWER));
  });

  it("exports the listed contacts to a file on disk", async () => {
    await page.chip("won");
    await app.waitFor(`document.querySelector("[data-testid=crm-count]").textContent === "4/12"`);
    const out = join(files, "contacts.csv");
    await page.answerDialog(out);
    await app.click("button[aria-label='Export contacts to CSV']");
    const deadline = Date.now() + 10000;
    while (!existsSync(out)) {
      assert.ok(Date.now() < deadline, "no exported file");
      await new Promise((r) => setTimeout(r, 100));
    }
    const text = readFileSync(out, "utf8");
    assert.ok(text.startsWith("\uFEFFFull name,Company,Title,Phone,Email,Stage,Source,Region,Tags,Notes\r\n"));
    const rows = text.split("\r\n");
    assert.equal(rows.length, 5);
    assert.equal(rows[1], "Đặng Thu Hà,Cà phê Sáng,,0903 111 222,ha@caphesang.vn,Won,Imported from file,,Bán lẻ; VIP,\"Gọi lại thứ Hai; hỏi báo giá\nqua Zalo\"");
    await page.chip("all");
  });

  it("finds everything again after a restart", async () => {
    await shutDown(app);
    app = await Desktop.launch({ home, apiBase: cloud.api });
    page = new CrmPage(app);
    await page.open();
    // The chip chosen last may or may not have reached the file before the window closed.
    await page.chip("all");
    await app.waitFor(`document.querySelector("[data-testid=crm-count]")?.textContent === "12/12"`);
    const state = await page.state();
    assert.equal(state.shown, "Đặng Thu Hà");
    assert.deepEqual(state.tasks, ["Gửi báo giá gói 50 triệu"]);
    assert.deepEqual(state.timeline, ["Đã gửi hồ sơ năng lực"]);
    assert.equal(state.score, "82");
  });

  it("reads in Vietnamese, in the light theme", async () => {
    await writeSettingLive(app, "lang", "vi");
    await writeSettingLive(app, "theme", "light");
    await app.waitFor(`document.querySelector(".crm-list__title")?.textContent.startsWith("Liên hệ")`);
    const texts = await app.session.execute(`
      const text = (css) => document.querySelector(css)?.textContent.trim() ?? null;
      return {
        add: text(".crm-list__head button"),
        chips: Array.from(document.querySelectorAll(".crm-chip")).map((e) => e.childNodes[e.childNodes.length - 2]?.textContent ?? e.textContent),
        search: document.querySelector(".crm-search input").placeholder,
        assistant: text(".crm-assistant__title b"),
        pipe: Array.from(document.querySelectorAll(".crm-pipe__label")).map((e) => e.textContent),
        localnote: text(".crm-assistant__foot"),
        leadCost: text("[data-testid=crm-lead-cost]"),
      };`);
    assert.equal(texts.add, "Thêm liên hệ");
    assert.deepEqual(texts.chips, ["Tất cả", "Khách mới", "Đang thương lượng", "Đã chốt", "Ưu tiên cao", "Bán lẻ"]);
    assert.equal(texts.search, "Tìm tên, công ty…");
    assert.equal(texts.assistant, "Trợ lý");
    assert.deepEqual(texts.pipe, ["Khách mới", "Đang thương lượng", "Đã chốt", "Tạm hoãn"]);
    assert.equal(texts.localnote, "Dữ liệu liên hệ lưu cục bộ (DB trong app); tác vụ AI chạy trên cloud, không lưu trữ.");
    assert.match(texts.leadCost, /^Ước tính ~[\d,]+ token trước khi chạy · không lưu trữ$/);
    await page.shoot("crm-list-vi-light");
    // The grid moves its selection with the keyboard in this language too.
    await app.session.sendKeys(await app.session.findElement(".crm-table"), ARROW_DOWN + ARROW_DOWN);
    await app.waitFor(`document.querySelector(".crm-head__name").textContent === "Lê Văn Bình"`);
    await page.clickText(".crm-switch [role=tab]", "Bảng");
    await app.waitFor("document.querySelector('[data-card]')");
    const heads = await app.session.execute(`return Array.from(document.querySelectorAll(".crm-col__title")).map((e) => e.textContent);`);
    assert.deepEqual(heads, ["Khách mới", "Đang thương lượng", "Đã chốt", "Tạm hoãn"]);
    await page.shoot("crm-board-vi-light");
  });
});
