// Accounting on the real binary against a real korvane-cloud: the first start writes the sample
// ledger; an entry added, edited and deleted moves the key figures; the CSV and the HTML report
// go to a temporary folder through the save dialog; an invoice is numbered, totalled exactly,
// exported, printed (the print dialog opens) and deleted, and its number is not given again; the
// AI analysis comes back with its cost line; after a restart everything is still there. Printed
// pages are made into a PDF through the host's own printing, checked for A4 and whole rows, and
// turned into PNG pictures (kept in KORVANE_SHOTS when it is set).

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { removeHome, seedData, seedSettings, shutDown, storedData } from "../lib/appHome.mjs";
import { forgetSignIn, startCloud, stopCloud } from "../lib/cloudService.mjs";
import { launchApp } from "../lib/launchApp.mjs";
import { SignInDialog } from "../pages/signInDialog.mjs";

const EMAIL = "so-sach@example.com";
const HOSTILE = "<img src=x onerror=alert(1)>";
const SELECT_ALL = "\uE009a";
const shots = process.env.KORVANE_SHOTS;

const SETTINGS = { lang: "en", "tour.seen": true, "token.autoDaily": false, "apps.enabled": { accounting: true } };

function run(command, args) {
  const result = spawnSync(command, args, { encoding: "utf8" });
  assert.equal(result.status, 0, `${command} ${args.join(" ")}: ${result.stderr}`);
  return result.stdout;
}

/** The visible GTK print dialogs, by window id. */
const printDialogs = () => run("bash", ["-c", "xdotool search --onlyvisible --name '^Print$' 2>/dev/null || true"]).split("\n").filter(Boolean);

/** A PDF's pages: their count, the paper and the text of each. */
function pdfPages(pdf) {
  const info = run("pdfinfo", [pdf]);
  const pages = Number(info.match(/^Pages:\s+(\d+)/m)?.[1]);
  const texts = [];
  for (let page = 1; page <= pages; page++) texts.push(run("pdftotext", ["-layout", "-f", String(page), "-l", String(page), pdf, "-"]));
  return { pages, size: info.match(/^Page size:\s+(.*)$/m)?.[1] ?? "", texts };
}

/** PNG pictures of the PDF's pages, in the shots folder when there is one. */
function picturesOf(pdf, name, folder) {
  const out = shots ?? folder;
  mkdirSync(out, { recursive: true });
  run("pdftoppm", ["-png", "-r", "50", pdf, join(out, name)]);
  return readdirSync(out).filter((file) => file.startsWith(`${name}-`) && file.endsWith(".png"));
}

/** The value under `key` in the home's data file once `test` holds for it (the app writes a moment after a change). */
async function storedWhen(home, key, test) {
  const end = Date.now() + 10000;
  for (;;) {
    const value = storedData(home)[key];
    if (value !== undefined && test(value)) return value;
    assert.ok(Date.now() < end, `${key} never held what was expected: ${JSON.stringify(value)?.slice(0, 400)}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

class AccountingPage {
  constructor(app) {
    this.app = app;
  }

  text(css) {
    return this.app.session.execute(`return document.querySelector(arguments[0])?.textContent ?? null;`, [css]);
  }

  async waitForText(css, expected, timeoutMs = 15000) {
    await this.app.waitFor(`(document.querySelector(${JSON.stringify(css)})?.textContent ?? "").includes(${JSON.stringify(expected)})`, timeoutMs);
  }

  async open() {
    await this.app.waitFor("document.querySelector('.rail [data-view=accounting]')", 20000);
    await this.app.click(".rail [data-view=accounting]");
    await this.app.waitFor("document.querySelector('[data-view=accounting] [data-kpi=revenue]')");
  }

  kpi(name) {
    return this.text(`[data-kpi=${name}] .accounting-kpi__value`);
  }

  async tab(id) {
    await this.app.click(`[data-view=accounting] [role=tab][data-tab=${id}]`);
    await this.app.waitFor(`document.querySelector('[data-testid=accounting-${id === "tx" ? "tx" : "inv"}]')`);
  }

  /** The id of the listed entry whose party is `party`. */
  rowOf(party) {
    return this.app.session.execute(
      `return Array.from(document.querySelectorAll("[data-tx]")).find((row) => row.querySelector(".accounting-party-cell__name")?.textContent === arguments[0])?.dataset.tx ?? null;`,
      [party],
    );
  }

  async answerSave(path) {
    const queued = await this.app.invoke("automation:dialog_answer", { answer: path });
    assert.equal(queued.ok, true, queued.error);
  }

  async flash(expected) {
    await this.waitForText("[data-testid=accounting-flash]", expected);
  }

  /** Clicks a control that opens the print dialog, checks the dialog is up, and closes it. */
  async printAndCancel(css) {
    assert.deepEqual(printDialogs(), []);
    await this.app.click(css);
    const end = Date.now() + 20000;
    let dialogs = [];
    while (dialogs.length === 0 && Date.now() < end) {
      await new Promise((r) => setTimeout(r, 200));
      dialogs = printDialogs();
    }
    assert.equal(dialogs.length, 1, "the print dialog opened");
    // The dialog takes the keyboard once it is the active window; Escape cancels it.
    run("xdotool", ["windowactivate", "--sync", dialogs[0]]);
    run("xdotool", ["key", "Escape"]);
    while (printDialogs().length > 0 && Date.now() < end) await new Promise((r) => setTimeout(r, 100));
    assert.deepEqual(printDialogs(), [], "the print dialog closed");
  }
}

describe("Accounting on the real binary", () => {
  let cloud;
  let cloudData;
  let out;
  before(async () => {
    forgetSignIn();
    cloudData = mkdtempSync(join(tmpdir(), "korvane-acc-cloud-"));
    cloud = await startCloud(cloudData);
    out = mkdtempSync(join(tmpdir(), "korvane-acc-out-"));
  });
  after(async () => {
    await stopCloud(cloud);
    rmSync(cloudData, { recursive: true, force: true });
    rmSync(out, { recursive: true, force: true });
  });

  it("keeps the ledger, the figures, the exports, an invoice and the analysis across a restart", async () => {
    const home = mkdtempSync(join(tmpdir(), "korvane-acc-home-"));
    seedSettings(home, SETTINGS);
    let app = await launchApp({ home, cloud });
    try {
      const page = new AccountingPage(app);
      await page.open();
      // The sample ledger of a first start.
      assert.equal(await page.kpi("revenue"), "143,250,000 ₫");
      assert.equal(await page.kpi("expenses"), "93,795,000 ₫");
      assert.equal(await page.text("[data-vat=payable] dd"), "10,100,286 ₫");
      await storedWhen(home, "accounting.tx", (list) => list.length === 11);

      // Add an income entry; the amount is typed with dots as a person here writes it.
      await app.click("[data-action=add-tx]");
      await app.waitFor("document.querySelector('[data-testid=accounting-tx-dialog] input[name=party]')");
      await app.type("[data-testid=accounting-tx-dialog] input[name=party]", HOSTILE);
      await app.fill("[data-testid=accounting-tx-dialog] input[name=date]", "31/04/2026");
      await app.type("[data-testid=accounting-tx-dialog] input[name=amount]", "1.650.000");
      assert.equal(await page.text("[data-testid=accounting-vat-live] b"), "150,000 ₫");
      // 31/04 is no day: saving waits for a real date, and the field says why while the date stands.
      assert.equal(await app.session.execute(`return document.querySelector("[data-testid=accounting-tx-dialog] button[type=submit]").disabled;`), true);
      const dateMessage = await app.session.execute(
        `const date = document.querySelector("[data-testid=accounting-tx-dialog] input[name=date]");
         return [date.getAttribute("aria-invalid"), document.getElementById(date.getAttribute("aria-describedby") ?? "")?.textContent ?? null];`,
      );
      assert.deepEqual(dateMessage, ["true", "Use the format DD/MM/YYYY — e.g. 24/08/2026."]);
      await app.fill("[data-testid=accounting-tx-dialog] input[name=date]", "05/09/2026");
      await app.click("[data-testid=accounting-tx-dialog] button[type=submit]");
      await app.waitFor("!document.querySelector('[data-testid=accounting-tx-dialog]')");
      await page.waitForText("[data-kpi=revenue] .accounting-kpi__value", "144,900,000 ₫");
      await page.waitForText("[data-testid=accounting-tx-count]", "12 documents");
      const id = await page.rowOf(HOSTILE);
      assert.ok(id, "the new entry is listed with its party as text");
      assert.equal(await app.session.execute(`return document.querySelectorAll("[data-view=accounting] img").length;`), 0);

      // Edit it into an expense of 2,000,000.
      await app.click(`[data-tx="${id}"] [data-action=edit]`);
      await app.waitFor("document.querySelector('[data-testid=accounting-tx-dialog]')");
      await app.click("[data-testid=accounting-tx-dialog] .accounting-segmented__item--out");
      await app.type("[data-testid=accounting-tx-dialog] input[name=amount]", SELECT_ALL);
      await app.type("[data-testid=accounting-tx-dialog] input[name=amount]", "2000000");
      await app.click("[data-testid=accounting-tx-dialog] button[type=submit]");
      await page.waitForText("[data-kpi=expenses] .accounting-kpi__value", "95,795,000 ₫");
      assert.equal(await page.kpi("revenue"), "143,250,000 ₫");
      await storedWhen(home, "accounting.tx", (list) =>
        list.some((tx) => tx.id === id && tx.kind === "out" && tx.amount === 2_000_000 && tx.date === "05/09/2026" && tx.party === HOSTILE),
      );

      // The CSV and the report of the listed entries, through the save dialog.
      const csvPath = join(out, "transactions.csv");
      await page.answerSave(csvPath);
      await app.click("[data-action=export-csv]");
      await page.flash(`Saved: ${csvPath}`);
      const csv = readFileSync(csvPath, "utf8");
      assert.ok(csv.startsWith("\uFEFFDate,Party,Type,Category,Amount,VAT%,Status\n"));
      assert.ok(csv.includes(`\n05/09/2026,${HOSTILE},Expense,Sales revenue,2000000,10,Categorized`));
      assert.equal(csv.split("\n").length, 13);
      const reportPath = join(out, "report.html");
      await page.answerSave(reportPath);
      await app.click("[data-action=export-report]");
      await page.flash(`Saved: ${reportPath}`);
      const report = readFileSync(reportPath, "utf8");
      assert.ok(report.includes("&lt;img src=x onerror=alert(1)&gt;"));
      assert.ok(!report.includes("<img"));
      assert.ok(report.includes("\u22122,000,000 ₫"));
      await page.answerSave(null);
      await app.click("[data-action=export-csv]");
      await page.flash("Save cancelled (or not running on the desktop build).");

      // The report printed on A4 through the host: a PDF to look at.
      const reportPdf = join(out, "report.pdf");
      const printed = await app.invoke("automation:print_to_pdf", { html: report, path: reportPdf });
      assert.equal(printed.ok, true, printed.error);
      const reportPages = pdfPages(reportPdf);
      assert.match(reportPages.size, /\(A4\)/);
      assert.equal(reportPages.pages, 1);
      assert.match(reportPages.texts[0], /Generated\s+\d{2}\/\d{2}\/\d{4}\s+·\s+12\s+document\(s\)/, reportPages.texts[0]);
      // The party prints as its text (it may wrap in its column).
      assert.match(reportPages.texts[0], /<img src=x/);
      assert.equal(picturesOf(reportPdf, "accounting-report", out).length, 1);
      // Print opens the platform's print dialog.
      await page.printAndCancel("[data-action=print-report]");

      // Delete the entry again.
      await app.click(`[data-tx="${id}"] [data-action=delete]`);
      await app.waitFor("document.querySelector('.kit-dialog .pill--danger')");
      await app.click(".kit-dialog .pill--danger");
      await page.waitForText("[data-kpi=expenses] .accounting-kpi__value", "93,795,000 ₫");
      assert.equal(await page.rowOf(HOSTILE), null);

      // The analysis, against korvane-cloud.
      await new SignInDialog(app).signIn(cloudData, EMAIL);
      await app.click("[data-testid=accounting-ai] button.pill--accent");
      await app.waitFor("document.querySelector('[data-testid=accounting-ai-text]')", 30000);
      const analysis = await page.text("[data-testid=accounting-ai-text]");
      assert.ok(analysis.length > 0);
      assert.match(await page.text(".accounting-ai__cost"), /^Processed in the cloud · ~[\d,]+ tokens · zero-retention$/);

      // An invoice: prices typed as a person here writes them read as whole đồng, VAT rounded once.
      await page.tab("inv");
      await app.click("[data-action=create-doc]");
      await app.waitFor("document.querySelector('[data-testid=accounting-doc-dialog]')");
      const code = await app.session.execute(`return document.querySelector("[data-testid=accounting-doc-dialog] input[name=code]").value;`);
      assert.match(code, /^INV-\d{6}-01$/);
      await app.type("[data-testid=accounting-doc-dialog] input[name=customer]", HOSTILE);
      await app.type("[data-testid=accounting-doc-dialog] textarea[name=customerInfo]", "12 Lê Lợi, Q1\nMST 0312345678");
      const lines = [
        ["Tea, 1 kg", "3", "33.333"],
        ["Cups", "7", "12,5"],
        ["Spoon", "1", "29"],
      ];
      for (let i = 0; i < lines.length; i++) {
        if (i > 0) await app.click("[data-testid=accounting-doc-dialog] [data-action=add-row]");
        const row = `[data-testid=accounting-doc-dialog] [data-row="${i + 1}"]`;
        await app.waitFor(`document.querySelector('${row} input')`);
        const [desc, qty, price] = lines[i];
        await app.type(`${row} input:nth-of-type(1)`, desc);
        await app.fill(`${row} input[inputmode=numeric]`, qty);
        await app.type(`${row} .accounting-price input`, price);
      }
      await page.waitForText("[data-testid=accounting-doc-dialog] [data-total=subtotal]", "100,903 ₫");
      assert.equal(await page.text("[data-testid=accounting-doc-dialog] [data-total=vat]"), "10,090 ₫");
      assert.equal(await page.text("[data-testid=accounting-doc-dialog] [data-total=total]"), "110,993 ₫");
      await app.click("[data-testid=accounting-doc-dialog] [data-action=save-doc]");
      await app.waitFor(`document.querySelector('[data-doc="${code}"]')`);

      const invoiceCsv = join(out, "invoice.csv");
      await page.answerSave(invoiceCsv);
      await app.click(`[data-doc="${code}"] [data-action=export-csv]`);
      await page.flash(`Saved: ${invoiceCsv}`);
      const invoiceLines = readFileSync(invoiceCsv, "utf8").split("\n");
      assert.deepEqual(invoiceLines.slice(-3), ["Subtotal,100903", "VAT added (10%),10090.3", "Total,110993.3"]);
      assert.ok(invoiceLines.includes('1,"Tea, 1 kg",3,33333,99999'));
      assert.ok(invoiceLines.includes("2,Cups,7,125,875"));
      const invoiceHtml = join(out, "invoice.html");
      await page.answerSave(invoiceHtml);
      await app.click(`[data-doc="${code}"] [data-action=export-html]`);
      await page.flash(`Saved: ${invoiceHtml}`);
      const invoicePage = readFileSync(invoiceHtml, "utf8");
      assert.ok(invoicePage.includes(`<title>Invoice ${code}</title>`));
      assert.ok(invoicePage.includes("&lt;img src=x onerror=alert(1)&gt;") && !invoicePage.includes("<img"));
      assert.ok(invoicePage.includes("110,993 ₫"));
      const invoicePdf = join(out, "invoice.pdf");
      const invoicePrinted = await app.invoke("automation:print_to_pdf", { html: invoicePage, path: invoicePdf });
      assert.equal(invoicePrinted.ok, true, invoicePrinted.error);
      const invoicePages = pdfPages(invoicePdf);
      assert.match(invoicePages.size, /\(A4\)/);
      assert.match(invoicePages.texts[0], new RegExp(`No\\.:\\s+${code}\\s+·\\s+Date:`), invoicePages.texts[0]);
      assert.match(invoicePages.texts[0], /Total\s+110,993/, invoicePages.texts[0]);
      assert.equal(picturesOf(invoicePdf, "accounting-invoice", out).length, invoicePages.pages);
      await page.printAndCancel(`[data-doc="${code}"] [data-action=print]`);

      // Deleted, its number stays given: the next invoice gets the one after.
      await app.click(`[data-doc="${code}"] [data-action=delete]`);
      await app.waitFor("document.querySelector('.kit-dialog .pill--danger')");
      await app.click(".kit-dialog .pill--danger");
      await app.waitFor(`!document.querySelector('[data-doc="${code}"]')`);
      await app.click("[data-action=create-doc]");
      await app.waitFor("document.querySelector('[data-testid=accounting-doc-dialog] input[name=code]')");
      const next = await app.session.execute(`return document.querySelector("[data-testid=accounting-doc-dialog] input[name=code]").value;`);
      assert.equal(next, code.replace(/-01$/, "-02"));
      await app.type("[data-testid=accounting-doc-dialog] input[name=customer]", "Minh Long");
      await app.click("[data-testid=accounting-doc-dialog] [data-action=save-doc]");
      await app.waitFor(`document.querySelector('[data-doc="${next}"]')`);
      await shutDown(app);

      // After a restart: the ledger, the invoice, the open tab and the last analysis.
      app = await launchApp({ home, cloud });
      const again = new AccountingPage(app);
      await app.waitFor("document.querySelector('.rail [data-view=accounting]')", 20000);
      await app.click(".rail [data-view=accounting]");
      await app.waitFor(`document.querySelector('[data-doc="${next}"]')`);
      await again.tab("tx");
      await again.waitForText("[data-kpi=revenue] .accounting-kpi__value", "143,250,000 ₫");
      await again.waitForText("[data-testid=accounting-ai-text]", analysis.slice(0, 40));
      await storedWhen(home, "setting.accounting.ai.lastAnalysis", (kept) => kept.text === analysis);
    } finally {
      await shutDown(app);
      await removeHome(home);
    }
  });

  it("prints a long ledger on A4 pages without cutting a row", async () => {
    const home = mkdtempSync(join(tmpdir(), "korvane-acc-long-"));
    seedSettings(home, SETTINGS);
    const ledger = Array.from({ length: 90 }, (_, i) => ({
      id: `tx_long${i}`,
      date: `${(i % 28) + 1}/0${(i % 6) + 3}/2026`,
      party: `Party ${String(i).padStart(2, "0")}`,
      kind: i % 3 === 0 ? "out" : "in",
      amount: 1_000_000 + i * 12_345,
      category: i % 3 === 0 ? "Raw materials" : "Sales revenue",
      taxRate: 10,
      status: i % 7 === 0 ? "wait" : "ok",
    }));
    seedData(home, { "accounting.tx": ledger });
    const app = await launchApp({ home, cloud });
    try {
      const page = new AccountingPage(app);
      await page.open();
      await page.waitForText("[data-testid=accounting-tx-count]", "90 documents");
      const reportPath = join(out, "long-report.html");
      await page.answerSave(reportPath);
      await app.click("[data-action=export-report]");
      await page.flash(`Saved: ${reportPath}`);
      const pdf = join(out, "long-report.pdf");
      const printed = await app.invoke("automation:print_to_pdf", { html: readFileSync(reportPath, "utf8"), path: pdf });
      assert.equal(printed.ok, true, printed.error);
      const { pages, size, texts } = pdfPages(pdf);
      assert.match(size, /\(A4\)/);
      assert.ok(pages >= 2, `${pages} page(s)`);
      // Each row is whole on exactly one page: its party, type, amount and status on one line.
      for (const tx of ledger) {
        const amount = tx.amount.toLocaleString("en-US");
        const line = new RegExp(`${tx.party}\\s+${tx.kind === "in" ? "Income" : "Expense"}.*${amount}.*10%\\s+(Categorized|Pending)`);
        const holding = texts.filter((text) => line.test(text));
        assert.equal(holding.length, 1, `${tx.party} is on one page, whole:\n${texts.join("\n----\n").slice(0, 3000)}`);
      }
      assert.match(texts.at(-1), /Generated by Korvane · Accounting/);
      assert.equal(picturesOf(pdf, "accounting-long-report", out).length, pages);
      assert.ok(existsSync(pdf));
    } finally {
      await shutDown(app);
      await removeHome(home);
    }
  });
});
