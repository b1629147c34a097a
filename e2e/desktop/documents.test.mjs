// Document text on the real binary: DOCX and workbook previews in the Files view, and PDFs read by
// the document assistant, all through the bundled readers and the asset protocol. The answers for
// a scanned PDF and an unreadable file are given without the AI service, so none is started.

import assert from "node:assert/strict";
import { copyFileSync, mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";
import { removeHome } from "../lib/appHome.mjs";
import { Desktop } from "../lib/desktop.mjs";

const fixtures = resolve(import.meta.dirname, "../../ui/documents/fixtures");

function seed(home, settings) {
  const dataDir = join(home, ".local/share/au.com.brelinq.marrowfen");
  mkdirSync(dataDir, { recursive: true });
  const data = Object.fromEntries(Object.entries(settings).map(([key, value]) => [`setting.${key}`, value]));
  writeFileSync(join(dataDir, "korvane-data.json"), JSON.stringify(data));
}

/** The Files view's preview and assistant as the tests use them. */
class DocumentsPage {
  constructor(app) {
    this.app = app;
  }

  async preview(name) {
    await this.app.waitFor(`document.querySelector('.file-row[data-path$="/${name}"]')`);
    const clicked = await this.app.session.execute(
      `const row = document.querySelector('.file-row[data-path$="/' + arguments[0] + '"]');
       row?.click();
       return !!row;`,
      [name],
    );
    assert.ok(clicked, `no row ${name}`);
    await this.app.waitFor(`document.querySelector(".preview")?.getAttribute("aria-label") === ${JSON.stringify(name)}`);
  }

  /** Waits for the preview to show `expected`; a different text fails with what it showed. */
  async expectPreviewText(expected) {
    try {
      await this.app.waitFor(`document.querySelector(".preview__text")?.textContent === ${JSON.stringify(expected)}`, 20000);
    } catch {
      const shown = await this.app.session.execute(`return document.querySelector(".preview__body")?.textContent ?? null;`);
      assert.equal(shown, expected);
    }
  }

  /** Asks the assistant about the previewed file; its answer for that file must be `expected`. */
  async askAboutPreview(name, expected) {
    await this.app.session.execute(`document.querySelector(".preview__actions .tool-btn--accent").click(); return true;`);
    await this.app.waitFor(
      `Array.from(document.querySelectorAll(".ai-msg--user .ai-msg__text")).some((m) => m.textContent.includes(${JSON.stringify(`“${name}”`)})) &&
       Array.from(document.querySelectorAll(".ai-msg--assistant :is(.ai-msg__text, .ai-msg__answer)")).some((m) => m.textContent === ${JSON.stringify(expected)})`,
      20000,
    );
  }

  /** Records every worker the page starts from now on, and whether it reported an error. */
  async watchWorkers() {
    await this.app.session.execute(
      `const Native = window.Worker;
       window.__startedWorkers = [];
       window.Worker = class extends Native {
         constructor(url, options) {
           super(url, options);
           const record = { url: String(url), failed: false };
           window.__startedWorkers.push(record);
           this.addEventListener("error", () => { record.failed = true; });
         }
       };
       return true;`,
    );
  }

  startedWorkers() {
    return this.app.session.execute(`return window.__startedWorkers;`);
  }
}

describe("document text on the real binary", () => {
  let app;
  let page;
  let home;

  before(async () => {
    home = mkdtempSync(join(tmpdir(), "korvane-documents-e2e-"));
    const work = join(home, "Workspace");
    mkdirSync(work, { recursive: true });
    for (const name of ["letter.docx", "sales-costs.xlsx", "sales-costs.xls", "scanned.pdf", "broken.docx"]) {
      copyFileSync(join(fixtures, name), join(work, name));
    }
    copyFileSync(join(fixtures, "letter.docx"), join(work, "Hợp đồng #2 (50%) ?.DOCX"));
    seed(home, { "tour.seen": true, "token.autoDaily": false, "files.root": work, "files.view": "list" });
    app = await Desktop.launch({ home });
    page = new DocumentsPage(app);
  });

  after(async () => {
    await app?.close();
    if (home) await removeHome(home);
  });

  it("previews a DOCX body with its Vietnamese text", async () => {
    await page.preview("letter.docx");
    await page.expectPreviewText("Hợp đồng dịch vụ\n\nThe supplier delivers 200 cartons to Danang by 15/09/2026.");
  });

  for (const name of ["sales-costs.xlsx", "sales-costs.xls"]) {
    it(`previews each sheet of ${name} as a titled CSV block`, async () => {
      await page.preview(name);
      await page.expectPreviewText("# Sales\nMonth,Amount\nJan,1200000\nFeb,950000\n\n# Costs\nItem,Amount\nRent,400000");
    });
  }

  it("reads a scanned PDF in the parser's background worker and finds no text layer", async () => {
    await page.watchWorkers();
    await page.preview("scanned.pdf");
    await page.askAboutPreview(
      "scanned.pdf",
      "This PDF has no selectable text (it looks scanned). Reading it needs OCR, which isn't available yet.",
    );
    const workers = await page.startedWorkers();
    assert.ok(workers.length >= 1, "no worker was started");
    assert.deepEqual(workers.filter((worker) => worker.failed), [], "a worker failed, so the parser ran in the page");
  });

  it("reads a DOCX whose name has URL characters and a capital extension", async () => {
    await page.preview("Hợp đồng #2 (50%) ?.DOCX");
    await page.expectPreviewText("Hợp đồng dịch vụ\n\nThe supplier delivers 200 cartons to Danang by 15/09/2026.");
  });

  it("tells a file it cannot read apart from an empty one", async () => {
    await page.preview("broken.docx");
    await page.askAboutPreview("broken.docx", "I couldn't read this file's content.");
  });
});
