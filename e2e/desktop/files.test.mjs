// The Files view on the real binary: choosing the workspace through the folder dialog, browsing,
// previews of a picture and a PDF, creating, renaming, copying, moving and trashing real files,
// and a question to the document assistant answered by a real korvane-cloud.

import assert from "node:assert/strict";
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { deflateSync, crc32 } from "node:zlib";
import { after, before, describe, it } from "node:test";
import { removeHome, saveShot } from "../lib/appHome.mjs";
import { forgetSignIn, latestCode, startCloud, stopCloud } from "../lib/cloudService.mjs";
import { Desktop } from "../lib/desktop.mjs";

const repo = resolve(import.meta.dirname, "../..");

/** A real 8×8 PNG of one colour. */
function png() {
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, "latin1");
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([Buffer.from(type, "latin1"), data])), 0);
    return Buffer.concat([head, data, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(8, 0);
  header.writeUInt32BE(8, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.from([0, ...Array.from({ length: 8 }, () => [20, 165, 233]).flat()]);
  const pixels = deflateSync(Buffer.concat(Array.from({ length: 8 }, () => row)));
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header), chunk("IDAT", pixels), chunk("IEND", Buffer.alloc(0))]);
}

function seed(home, settings) {
  const dataDir = join(home, ".local/share/au.com.brelinq.marrowfen");
  mkdirSync(dataDir, { recursive: true });
  const data = Object.fromEntries(Object.entries(settings).map(([key, value]) => [`setting.${key}`, value]));
  writeFileSync(join(dataDir, "korvane-data.json"), JSON.stringify(data));
  return join(dataDir, "korvane-data.json");
}

/** The Files view as a user drives it. */
class FilesPage {
  constructor(app) {
    this.app = app;
  }

  run(script, args = []) {
    return this.app.session.execute(script, args);
  }

  async click(css, text) {
    const clicked = await this.run(
      `const all = Array.from(document.querySelectorAll(arguments[0]));
       const el = arguments[1] === null ? all[0] : all.find((e) => e.textContent.trim() === arguments[1]);
       if (!el) return false;
       (el.closest("button") ?? el).click();
       return true;`,
      [css, text ?? null],
    );
    assert.ok(clicked, `nothing to click at ${css} ${text ?? ""}`);
  }

  rows() {
    return this.run(`return Array.from(document.querySelectorAll(".file-row")).map((r) => r.dataset.path.split("/").pop());`);
  }

  async waitForRow(name, present = true) {
    await this.app.waitFor(
      `${present ? "" : "!"}Array.from(document.querySelectorAll(".file-row")).some((r) => r.dataset.path.endsWith("/" + ${JSON.stringify(name)}))`,
    );
  }

  async openFolder(name) {
    await this.click(`.file-row[data-path$="/${name}"] .file-row__label`);
    await this.app.waitFor(`document.querySelector(".crumbs__here")?.textContent === ${JSON.stringify(name)}`);
    // The path shows the folder before its listing has arrived: wait until no row of the folder
    // left behind is drawn.
    await this.app.waitFor(
      `Array.from(document.querySelectorAll(".file-row")).every((r) => r.dataset.path.slice(0, r.dataset.path.lastIndexOf("/")).endsWith("/" + ${JSON.stringify(name)}))`,
    );
  }

  async goUp() {
    await this.click('button[aria-label="Go to parent folder"]');
  }

  async selectRow(name) {
    await this.click(`.file-row[data-path$="/${name}"]`);
  }

  async menu(name, item) {
    await this.openMenu(name);
    await this.click("[role=menu].kit-menu .kit-menu__label", item);
  }

  /** Opens the entry menu of a row at a point inside it, as a right click does. */
  async openMenu(name) {
    const opened = await this.run(
      `const row = Array.from(document.querySelectorAll(".file-row")).find((r) => r.dataset.path.endsWith("/" + arguments[0]));
       if (!row) return false;
       const box = row.getBoundingClientRect();
       row.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: box.left + 40, clientY: box.top + 10 }));
       return true;`,
      [name],
    );
    assert.ok(opened, `no row ${name}`);
    await this.app.waitFor(`document.querySelector("[role=menu].kit-menu")`);
  }

  /** The text of the focused menu item, or null when the focus is not in a menu. */
  focusedMenuItem() {
    return this.run(`const at = document.activeElement; return at?.closest("[role=menu]") ? at.textContent : null;`);
  }

  /** Presses keys on the element that has the focus, through the driver. */
  async press(keys) {
    await this.app.session.sendKeys(await this.app.session.findElement(":focus"), keys);
  }

  /** Types into a React-controlled field and presses Enter. */
  async typeAndEnter(css, text) {
    await this.app.fill(css, text);
    await this.run(
      `document.querySelector(arguments[0]).dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true }));
       return true;`,
      [css],
    );
  }

  message() {
    return this.run(`return document.querySelector(".files-message")?.textContent ?? null;`);
  }

  async waitForMessage(text) {
    await this.app.waitFor(`document.querySelector(".files-message")?.textContent === ${JSON.stringify(text)}`);
  }

  shot(name) {
    return saveShot(this.app, name);
  }
}

describe("Files view on the real binary", () => {
  let app;
  let page;
  let home;
  let work;
  let dataFile;

  before(async () => {
    home = mkdtempSync(join(tmpdir(), "korvane-files-e2e-"));
    work = join(home, "Workspace");
    mkdirSync(join(work, "Clients"), { recursive: true });
    mkdirSync(join(work, "Archive"), { recursive: true });
    writeFileSync(join(work, "notes.txt"), "Quarterly plan: hire two people and open the Da Nang office.\n");
    writeFileSync(join(work, "photo.png"), png());
    copyFileSync(join(repo, "ui/documents/fixtures/two-pages.pdf"), join(work, "brochure.pdf"));
    writeFileSync(join(work, "Clients", "contract.txt"), "Signed.");
    dataFile = seed(home, { "tour.seen": true, "token.autoDaily": false, ...(process.env.KORVANE_LANG ? { lang: process.env.KORVANE_LANG } : {}) });
    app = await Desktop.launch({ home });
    page = new FilesPage(app);
  });

  after(async () => {
    await app?.close();
    if (home) await removeHome(home);
  });

  it("chooses the workspace through the folder dialog and remembers it", async () => {
    await app.waitFor(`document.querySelector(".files-card .pill--accent")`);
    await page.shot("first-run");
    await app.invoke("automation:dialog_answer", { answer: work });
    await page.click(".files-card .pill--accent");
    await page.waitForRow("notes.txt");
    assert.deepEqual((await page.rows()).sort(), ["Archive", "Clients", "brochure.pdf", "notes.txt", "photo.png"]);
    // The store file is written a moment after the change.
    let stored = {};
    for (let i = 0; i < 50 && stored["setting.storage.root"] === undefined; i++) {
      await new Promise((r) => setTimeout(r, 100));
      stored = JSON.parse(readFileSync(dataFile, "utf8"));
    }
    assert.equal(stored["setting.files.root"], work);
    assert.equal(stored["setting.storage.root"], work);
  });

  it("browses into a folder and back up", async () => {
    await page.openFolder("Clients");
    await page.waitForRow("contract.txt");
    assert.deepEqual(await page.rows(), ["contract.txt"]);
    await page.goUp();
    await page.waitForRow("notes.txt");
  });

  it("previews a picture and a PDF through the asset protocol", async () => {
    await page.selectRow("photo.png");
    await app.waitFor(`document.querySelector(".preview__image")?.naturalWidth === 8`);
    await page.shot("preview-image");
    await page.selectRow("brochure.pdf");
    // The app draws the pages itself from the bytes the asset protocol hands over as data.
    await app.waitFor(`document.querySelector(".preview__pdf")?.dataset.state === "done"`);
    const drawn = await app.session.execute(
      `return [...document.querySelectorAll(".preview__pdf canvas")].map((c) => c.width > 0 && c.height > c.width);`,
    );
    assert.deepEqual(drawn, [true, true], "both portrait pages drawn");
    const served = await app.evalAsync(
      `const r = await fetch(window.__KORVANE_HOST__.convertFileSrc(arguments[0]));
       const bytes = new Uint8Array(await r.arrayBuffer());
       return { status: r.status, type: r.headers.get("content-type"), head: String.fromCharCode(...bytes.slice(0, 5)) };`,
      [join(work, "brochure.pdf")],
    );
    assert.deepEqual(served.v, { status: 200, type: "application/pdf", head: "%PDF-" });
    await new Promise((r) => setTimeout(r, 1500));
    await page.shot("preview-pdf");
  });

  it("creates a folder and renames a file on disk", async () => {
    await page.click(".files-toolbar .tool-btn", "New folder");
    await page.typeAndEnter(".files-modal__name input", "Invoices");
    await page.waitForMessage("Folder “Invoices” created.");
    assert.ok(existsSync(join(work, "Invoices")));
    await page.waitForRow("Invoices");

    await page.menu("notes.txt", "Rename");
    await page.typeAndEnter(".files-modal__name input", "plan.txt");
    await page.waitForMessage("Renamed.");
    assert.ok(existsSync(join(work, "plan.txt")));
    assert.ok(!existsSync(join(work, "notes.txt")));
    await page.waitForRow("plan.txt");
  });

  it("works the entry menu with the keyboard, and F2 away from the list renames the chosen file", async () => {
    const [DOWN, END, ESCAPE, F2] = ["\uE015", "\uE010", "\uE00C", "\uE032"];
    await page.openMenu("brochure.pdf");
    assert.match(await page.focusedMenuItem(), /Quick look/);
    await page.press(DOWN);
    assert.match(await page.focusedMenuItem(), /Open in external app/);
    await page.press(END);
    assert.match(await page.focusedMenuItem(), /Ask AI/);
    await page.press(ESCAPE);
    await app.waitFor(`!document.querySelector("[role=menu]")`);

    await page.selectRow("brochure.pdf");
    await app.session.sendKeys(await app.session.findElement(".files-toolbar .tool-btn[aria-haspopup=menu]"), F2);
    await app.waitFor(`document.querySelector(".files-modal__name input")?.value === "brochure.pdf"`);
    await page.press(ESCAPE);
    await app.waitFor(`!document.querySelector(".files-modal")`);
    assert.ok(existsSync(join(work, "brochure.pdf")));
  });

  it("copies a file into one folder and moves it into another", async () => {
    await page.menu("plan.txt", "Copy");
    await page.openFolder("Invoices");
    await page.click(".files-toolbar .tool-btn", "Paste");
    await page.waitForMessage("Copied “plan.txt”.");
    assert.ok(existsSync(join(work, "Invoices", "plan.txt")));
    assert.ok(existsSync(join(work, "plan.txt")));
    await page.goUp();
    await page.waitForRow("plan.txt");

    await page.menu("plan.txt", "Cut");
    await page.openFolder("Archive");
    await page.click(".files-toolbar .tool-btn", "Paste");
    await page.waitForMessage("Moved “plan.txt”.");
    assert.ok(existsSync(join(work, "Archive", "plan.txt")));
    assert.ok(!existsSync(join(work, "plan.txt")));
    await page.waitForRow("plan.txt");
    await page.goUp();
    await page.waitForRow("Archive");
  });

  it("moves a file to the Trash, from where it can be put back", async () => {
    await page.menu("photo.png", "Move to Trash");
    await app.waitFor(`document.querySelector(".files-modal [data-testid=trash-sentence]")`);
    const sentence = await page.run(`return document.querySelector("[data-testid=trash-sentence]").textContent;`);
    assert.equal(sentence, "“photo.png” will be moved to your system Trash — it can be restored.");
    await page.click(".files-modal .pill--danger");
    await page.waitForMessage("Moved “photo.png” to the Trash.");
    await page.waitForRow("photo.png", false);

    const trash = join(home, ".local/share/Trash");
    const trashed = readdirSync(join(trash, "files")).find((name) => name.startsWith("photo"));
    assert.ok(trashed, "the picture is in the Trash");
    const info = readFileSync(join(trash, "info", `${trashed}.trashinfo`), "utf8");
    assert.match(info, /^\[Trash Info\]/);
    assert.ok(info.includes(`Path=${encodeURI(join(work, "photo.png"))}`) || info.includes(`Path=${join(work, "photo.png")}`), info);

    renameSync(join(trash, "files", trashed), join(work, "photo.png"));
    await page.click(".files-toolbar .tool-btn", "Reload");
    await page.waitForRow("photo.png");
  });

  it("shows the list and the grid", async () => {
    await page.shot("list");
    await page.click('.seg__btn[aria-label="Grid"]');
    await app.waitFor(`document.querySelector(".file-card")`);
    await new Promise((r) => setTimeout(r, 600));
    await page.shot("grid");
    await page.click('.seg__btn[aria-label="List"]');
    await app.waitFor(`document.querySelector(".file-row")`);
  });

  it("opens the duplicate finder from the toolbar", async () => {
    await page.click(".files-toolbar .tool-btn", "Find duplicates");
    await app.waitFor(`document.querySelector(".dup-finder")`);
    await new Promise((r) => setTimeout(r, 800));
    await page.shot("duplicates");
    await page.run(`document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })); return true;`);
    await app.waitFor(`!document.querySelector(".dup-finder")`);
  });

  it("does not offer a different photo of the same name and size as a copy", async () => {
    // Two camera files called IMG_7001.jpg, 47 KB each, with different pictures in them.
    const beach = Buffer.alloc(47 * 1024, 0x42);
    const menu = Buffer.from(beach);
    menu[menu.length - 1] = 0x43;
    mkdirSync(join(work, "Photos", "Cafe"), { recursive: true });
    writeFileSync(join(work, "Photos", "IMG_7001.jpg"), beach);
    writeFileSync(join(work, "Photos", "Cafe", "IMG_7001.jpg"), menu);
    const shownPaths = () => page.run(`return Array.from(document.querySelectorAll(".dup-finder [data-path]"), (row) => row.dataset.path).sort();`);
    await page.click(".files-toolbar .tool-btn", "Reload");
    await page.waitForRow("Photos");
    await page.openFolder("Photos");

    await page.click(".files-toolbar .tool-btn", "Find duplicates");
    await app.waitFor(`document.querySelector(".dup-finder .dup-body")?.textContent.includes("No duplicates found")`);
    assert.deepEqual(await shownPaths(), []);

    // A true copy of the first picture joins: those two are copies, the other one stays out.
    mkdirSync(join(work, "Photos", "Backup"), { recursive: true });
    copyFileSync(join(work, "Photos", "IMG_7001.jpg"), join(work, "Photos", "Backup", "IMG_7001.jpg"));
    await page.click(".dup-finder .pill", "Rescan");
    await app.waitFor(`document.querySelector("[data-testid=dup-summary]")`);
    assert.equal(await page.run(`return document.querySelector("[data-testid=dup-summary]").textContent;`), "1 duplicate group · 47 KB wasted space");
    assert.deepEqual(
      await page.run(`return Array.from(document.querySelectorAll(".dup-group"), (g) => [g.querySelector(".dup-group__name").textContent, g.querySelector(".dup-group__meta").textContent]);`),
      [["IMG_7001.jpg", "47 KB · 2 copies"]],
    );
    assert.deepEqual(await shownPaths(), [join(work, "Photos", "Backup", "IMG_7001.jpg"), join(work, "Photos", "IMG_7001.jpg")]);
    await page.shot("duplicates-by-contents");

    // One copy goes to the system Trash from the finder, and Undo there puts it back in place.
    const backup = join(work, "Photos", "Backup", "IMG_7001.jpg");
    const trashFiles = join(home, ".local/share/Trash/files");
    await page.click(`.dup-finder [data-path="${backup}"] button`, "Trash");
    await page.click(".files-modal .pill", "Move to Trash");
    await app.waitFor(`document.querySelector(".dup-finder .dup-message")?.textContent === "Moved “IMG_7001.jpg” to the Trash."`);
    assert.equal(existsSync(backup), false);
    assert.ok(readdirSync(trashFiles).some((name) => name.startsWith("IMG_7001")), "the copy is in the Trash");
    assert.equal(await page.run(`return document.querySelector("[data-testid=dup-summary]") === null;`), true);

    await page.click('.dup-finder button[aria-label="Put back “IMG_7001.jpg” from the Trash"]');
    await app.waitFor(`document.querySelector(".dup-finder .dup-message")?.textContent === "Put back “IMG_7001.jpg”."`);
    assert.deepEqual(readFileSync(backup), beach);
    assert.equal(readdirSync(trashFiles).some((name) => name.startsWith("IMG_7001")), false);
    assert.deepEqual(await shownPaths(), [backup, join(work, "Photos", "IMG_7001.jpg")]);

    await page.run(`document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })); return true;`);
    await app.waitFor(`!document.querySelector(".dup-finder")`);
    await page.goUp();
    rmSync(join(work, "Photos"), { recursive: true, force: true });
  });
});

describe("document assistant against korvane-cloud", () => {
  let app;
  let page;
  let home;
  let cloud;
  let cloudData;

  before(async () => {
    cloudData = mkdtempSync(join(tmpdir(), "korvane-files-cloud-"));
    cloud = await startCloud(cloudData);
    forgetSignIn();
    home = mkdtempSync(join(tmpdir(), "korvane-files-ai-"));
    const work = join(home, "Workspace");
    mkdirSync(work, { recursive: true });
    writeFileSync(join(work, "minutes.txt"), "Minutes: the team agreed to ship version 2 on Friday.\n");
    seed(home, { "tour.seen": true, "token.autoDaily": false, "files.root": work });
    app = await Desktop.launch({ home, apiBase: cloud.api });
    page = new FilesPage(app);
  });

  after(async () => {
    await app?.close();
    await stopCloud(cloud);
    if (home) await removeHome(home);
    if (cloudData) rmSync(cloudData, { recursive: true, force: true });
  });

  it("answers a question about a text file and lowers the balance by what it cost", async () => {
    const email = "files-e2e@example.com";
    const API = cloud.api;
    const requested = await fetch(`${API}/auth/otp/request`, { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify({ email }) });
    assert.equal(requested.status < 300, true);
    const code = latestCode(cloudData);
    const verified = await (await fetch(`${API}/auth/otp/verify`, { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify({ email, code }) })).json();
    assert.equal((await app.invoke("keychain_set", { key: "jwt", value: verified.access_token })).ok, true);
    await page.run(`window.dispatchEvent(new CustomEvent("korvane:setting", { detail: { key: "auth.jwt" } })); return true;`);
    await app.waitFor(`Number(document.querySelector(".chip.token .chip__amount")?.textContent.replace(/,/g, "")) > 0`);
    const before = Number((await page.run(`return document.querySelector(".chip.token .chip__amount").textContent;`)).replace(/,/g, ""));

    await page.waitForRow("minutes.txt");
    await page.selectRow("minutes.txt");
    await app.waitFor(`document.querySelector(".preview__text")?.textContent.includes("ship version 2")`);
    await page.typeAndEnter(".assistant__input textarea", "When do we ship?");
    await app.waitFor(`document.querySelector(".ai-msg__cost")`, 30000);
    const shown = await page.run(
      `return Array.from(document.querySelectorAll(".assistant .ai-msg:not(.ai-msg--intro)")).map((m) => ({
         text: m.querySelector(":is(.ai-msg__text, .ai-msg__answer)")?.textContent ?? "",
         error: !!m.querySelector(".ai-msg__text--error"),
         cost: m.querySelector(".ai-msg__cost")?.textContent ?? null,
       }));`,
    );
    assert.equal(shown.length, 2);
    assert.equal(shown[0].text, "When do we ship?");
    assert.equal(shown[1].error, false);
    assert.ok(shown[1].text.length > 0);
    const spent = Number(shown[1].cost.match(/~([\d,]+)/)[1].replace(/,/g, ""));
    assert.ok(spent > 0);
    await app.waitFor(`Number(document.querySelector(".chip.token .chip__amount")?.textContent.replace(/,/g, "")) === ${before - spent}`, 10000);
    await page.shot("assistant");

    const served = await (await fetch(`${API}/tokens/balance`, { headers: { authorization: `Bearer ${verified.access_token}` } })).json();
    assert.equal(served.balance, before - spent);
  });
});

describe("Files view in Vietnamese", () => {
  let app;
  let page;
  let home;

  before(async () => {
    home = mkdtempSync(join(tmpdir(), "korvane-files-vi-"));
    const work = join(home, "Workspace");
    mkdirSync(join(work, "Hợp đồng"), { recursive: true });
    mkdirSync(join(work, "Lưu trữ"), { recursive: true });
    writeFileSync(join(work, "ghi-chu.txt"), "Kế hoạch quý: tuyển hai người.\n");
    writeFileSync(join(work, "Hợp đồng", "ghi-chu.txt"), "Kế hoạch quý: tuyển hai người.\n");
    writeFileSync(join(work, "anh.png"), png());
    copyFileSync(join(repo, "ui/documents/fixtures/two-pages.pdf"), join(work, "tai-lieu.pdf"));
    seed(home, { "tour.seen": true, "token.autoDaily": false, lang: "vi", "files.root": work });
    app = await Desktop.launch({ home });
    page = new FilesPage(app);
  });

  after(async () => {
    await app?.close();
    if (home) await removeHome(home);
  });

  it("speaks Vietnamese in the chips, the tree foot and the Trash question", async () => {
    await page.waitForRow("ghi-chu.txt");
    const chips = await page.run(`return Array.from(document.querySelectorAll(".files-chips .cat-chip")).map((c) => c.firstChild.textContent);`);
    assert.deepEqual(chips, ["Tất cả", "Thư mục", "PDF", "Tài liệu", "Bảng tính", "Hình ảnh", "Văn bản"]);
    const foot = await page.run(`return document.querySelector(".files-tree__foot").lastChild.textContent;`);
    assert.equal(foot, "5 mục · 2 thư mục · 3 tập tin");
    await page.selectRow("ghi-chu.txt");
    await app.waitFor(`document.querySelector(".preview__text")`);
    await page.click('.seg__btn[aria-label="Lưới"]');
    await app.waitFor(`document.querySelector(".file-card")`);
    await page.shot("vi-grid");
    await page.click('.seg__btn[aria-label="Danh sách"]');
    await app.waitFor(`document.querySelector(".file-row")`);
    await page.shot("vi-list");
    await page.selectRow("anh.png");
    await app.waitFor(`document.querySelector(".preview__image")?.naturalWidth === 8`);
    await page.shot("vi-preview");
    await page.menu("ghi-chu.txt", "Chuyển vào Thùng rác");
    const sentence = await page.run(`return document.querySelector("[data-testid=trash-sentence]").textContent;`);
    assert.equal(sentence, "“ghi-chu.txt” sẽ được chuyển vào Thùng rác hệ thống — có thể khôi phục.");
    await page.click(".files-modal .pill", "Huỷ");
    await page.click(".files-toolbar .tool-btn", "Tìm trùng lặp");
    await app.waitFor(`document.querySelector(".dup-finder .dup-body")?.textContent.includes("ghi-chu.txt")`);
    await page.shot("vi-duplicates");
  });
});

describe("duplicate finder on a workspace outside the home folder", () => {
  let app;
  let page;
  let home;
  let work;

  before(async () => {
    home = mkdtempSync(join(tmpdir(), "korvane-files-outside-"));
    // A folder like a data disk under /mnt or /media: listed and browsed, but outside the folders
    // whose bytes the host reads for the page.
    work = mkdtempSync("/var/tmp/korvane-data-disk-");
    mkdirSync(join(work, "Backup"));
    writeFileSync(join(work, "menu.txt"), "Phở bò 55,000\n");
    writeFileSync(join(work, "Backup", "menu.txt"), "Phở bò 55,000\n");
    seed(home, { "tour.seen": true, "token.autoDaily": false, "files.root": work });
    app = await Desktop.launch({ home });
    page = new FilesPage(app);
  });

  after(async () => {
    await app?.close();
    if (home) await removeHome(home);
    if (work) rmSync(work, { recursive: true, force: true });
  });

  it("says that the copies it could not read were left out instead of finding none", async () => {
    await page.waitForRow("menu.txt");
    await page.click(".files-toolbar .tool-btn", "Find duplicates");
    await app.waitFor(`document.querySelector(".dup-finder .dup-uncompared")`);
    assert.equal(
      await page.run(`return document.querySelector(".dup-finder .dup-uncompared").textContent;`),
      "2 files that share a name and size with others could not be read, so they are not listed as copies.",
    );
    assert.ok(await page.run(`return document.querySelector(".dup-finder .dup-body").textContent.includes("No duplicates found");`));
  });
});
