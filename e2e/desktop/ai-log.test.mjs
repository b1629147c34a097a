// The AI request log on the real binary, against korvane-cloud forwarding to a model server of the
// test's own that keeps every body it receives. A chat turn with a PDF attached and a document
// assistant question are logged with exactly what reached the model server and what the service
// charged; with the preview on, Cancel sends nothing and spends nothing; with masking on, the
// model server never sees the e-mail address; the log outlives a restart with encryption on and
// none of its text can be read in the encrypted file.
//
// With KORVANE_SHOTS=<folder> the run also leaves screenshots of the preview and the log there.

import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { dataFile, removeHome, saveShot, seedSettings, shutDown, storedData } from "../lib/appHome.mjs";
import { forgetSignIn, startCloud, stopCloud } from "../lib/cloudService.mjs";
import { Desktop } from "../lib/desktop.mjs";
import { pdfWithText } from "../lib/documents.mjs";
import { startModelServer, stopModelServer } from "../lib/modelServer.mjs";
import { SignInDialog } from "../pages/signInDialog.mjs";

const TOKENS_PER_ANSWER = 257;
const REPORT_LINES = ["Quarterly report Q3 2026", "Revenue rose by 12 percent in Da Nang.", "Contact: finance@quanmay.vn"];
const CUSTOMERS = "Lan Nguyen, lan.nguyen@quanmay.vn, 0903 123 456, MST 0312345678\nMinh Tran, wholesale buyer\n";
const encFile = (home) => join(home, ".local/share/au.com.brelinq.marrowfen/korvane-data.enc");

/** The model server's messages without the answer-language line the service adds for it. */
const withoutLanguageLine = (body) =>
  body.messages.filter((message) => !(message.role === "system" && /^Write the answer in (English|Vietnamese)\.$/.test(message.content)));

describe("AI request log", () => {
  let model;
  let cloud;
  let cloudDir;
  let home;
  let workspace;
  let app;
  let authorization;

  /** The balance the service holds now. */
  const served = async () => {
    const answer = await fetch(`${cloud.api}/tokens/balance`, { headers: { authorization } });
    assert.equal(answer.status, 200);
    return (await answer.json()).balance;
  };

  /** The logged requests in the plain data file, once there are `count` of them. */
  const logged = async (count) => {
    const end = Date.now() + 10000;
    for (;;) {
      const log = storedData(home)["ai.requestLog"] ?? [];
      if (log.length >= count) return log;
      assert.ok(Date.now() < end, `the log holds ${log.length} requests, not ${count}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  };

  const openView = async (id, ready) => {
    await app.waitFor(`document.querySelector('.rail [data-view=${id}]')`);
    await app.session.execute(`document.querySelector('.rail [data-view="${id}"]').click(); return true;`);
    await app.waitFor(ready);
  };

  const press = async (scope, label) => {
    const clicked = await app.session.execute(
      `const button = Array.from(document.querySelectorAll(arguments[0] + " button")).find((b) => b.textContent.trim() === arguments[1] && !b.disabled);
       button?.click();
       return !!button;`,
      [scope, label],
    );
    assert.ok(clicked, `no enabled button "${label}" in ${scope}`);
  };

  /** Asks the document assistant about the selected customers file. */
  const askAssistant = async (question) => {
    await openView("files", "document.querySelector('.file-row[data-path$=\"/customers.txt\"]')");
    await app.waitFor("document.querySelector('.file-row[data-path$=\"/customers.txt\"] input[type=checkbox]')");
    const checked = await app.session.execute(`return document.querySelector('.file-row[data-path$="/customers.txt"] input[type=checkbox]').checked;`);
    if (!checked) await app.click('.file-row[data-path$="/customers.txt"] input[type=checkbox]');
    await app.waitFor("document.querySelectorAll('.file-row input[type=checkbox]:checked').length === 1");
    await app.fill(".assistant__input textarea", question);
    await app.click(".assistant__send");
  };

  const switchOn = async (key) => {
    await openView("settings", "document.querySelector('[data-section=ai-activity]')");
    await app.session.execute(`document.querySelector('[data-setting="${key}"]').scrollIntoView({ block: "center" }); return true;`);
    await app.waitFor(`document.querySelector('[data-setting="${key}"]:not([aria-busy])')`);
    await app.click(`[data-setting="${key}"]`);
    await app.waitFor(`document.querySelector('[data-setting="${key}"]').getAttribute("aria-checked") === "true"`);
  };

  before(async () => {
    model = await startModelServer("Revenue rose by 12 percent.", TOKENS_PER_ANSWER);
    cloudDir = mkdtempSync(join(tmpdir(), "korvane-ai-log-cloud-"));
    cloud = await startCloud(cloudDir, ["--upstream", model.url]);
    forgetSignIn();
    home = mkdtempSync(join(tmpdir(), "korvane-ai-log-home-"));
    workspace = mkdtempSync(join(tmpdir(), "korvane-ai-log-work-"));
    writeFileSync(join(workspace, "report.pdf"), pdfWithText(REPORT_LINES));
    writeFileSync(join(workspace, "customers.txt"), CUSTOMERS);
    seedSettings(home, { "tour.seen": true, "token.autoDaily": false, "files.root": workspace });
    app = await Desktop.launch({ home, apiBase: cloud.api });
    await app.invoke("keychain_delete", { key: "data-key" });
    await new SignInDialog(app).signIn(cloudDir, "ai-log@example.com");
    const token = await app.invoke("keychain_get", { key: "jwt" });
    assert.equal(token.ok, true, token.error);
    authorization = `Bearer ${token.value}`;
  });

  after(async () => {
    if (app) {
      await app.invoke("keychain_delete", { key: "data-key" }).catch(() => undefined);
      await shutDown(app);
    }
    await stopCloud(cloud);
    await stopModelServer(model);
    if (cloudDir) rmSync(cloudDir, { recursive: true, force: true });
    if (workspace) rmSync(workspace, { recursive: true, force: true });
    if (home) await removeHome(home);
  });

  it("logs a chat turn with a PDF attached exactly as the model server received it, with the tokens charged", async () => {
    const before = await served();
    await openView("chat", "document.querySelector('.chat-view .chat-composer__field')");
    await app.click(".chat-composer__clip .iconbtn");
    await app.waitFor("document.querySelector('.chat-picker__row')");
    await app.session.execute(
      `Array.from(document.querySelectorAll(".chat-picker__name")).find((e) => e.textContent.trim() === "report.pdf").click(); return true;`,
    );
    await app.waitFor("document.querySelector('.chat-attachment:not(.unread)')");
    await app.fill(".chat-composer__field", "What does the report say about revenue?");
    await app.click(".chat-send");
    await app.waitFor("document.querySelector('.chat-msg__cost')", 30000);

    const [entry] = await logged(1);
    assert.equal(model.bodies.length, 1);
    assert.deepEqual(entry.messages, withoutLanguageLine(model.bodies[0]));
    assert.equal(entry.view, "chat");
    assert.equal(entry.chargedTokens, before - (await served()));
    assert.equal(entry.chargedTokens, TOKENS_PER_ANSWER);
    assert.deepEqual(
      entry.excerpts.map((excerpt) => excerpt.source),
      ["report.pdf"],
    );
    const excerpt = entry.excerpts[0];
    assert.match(entry.messages[excerpt.message].content.slice(excerpt.start, excerpt.end), /Revenue rose by 12 percent in Da Nang\./);
  });

  it("logs a document assistant question the same way", async () => {
    const before = await served();
    await askAssistant("Who is our wholesale buyer?");
    await app.waitFor("document.querySelector('.assistant .ai-msg__cost')", 30000);
    const log = await logged(2);
    const entry = log[1];
    assert.equal(model.bodies.length, 2);
    assert.deepEqual(entry.messages, withoutLanguageLine(model.bodies[1]));
    assert.equal(entry.view, "files");
    assert.equal(entry.chargedTokens, before - (await served()));
    assert.deepEqual(
      entry.excerpts.map((excerpt) => excerpt.source),
      ["customers.txt"],
    );
    // Unmasked, the address went out as it is in the file.
    assert.ok(JSON.stringify(model.bodies[1]).includes("lan.nguyen@quanmay.vn"));
  });

  it("with the preview on, Cancel leaves the model server untouched and the balance as it was", async () => {
    await switchOn("ai.previewDocuments");
    const before = await served();
    const sent = model.bodies.length;
    await askAssistant("Summarise the customers.");
    await app.waitFor("document.querySelector('[data-testid=ai-send-preview]')", 15000);
    const shown = await app.session.execute(
      `const preview = document.querySelector("[data-testid=ai-send-preview]");
       return { sources: Array.from(preview.querySelectorAll("details[data-source]")).map((d) => d.dataset.source), estimate: preview.querySelector("[data-testid=ai-preview-estimate]").textContent };`,
    );
    assert.deepEqual(shown.sources, ["customers.txt"]);
    assert.match(shown.estimate, /^Estimate: ~[\d,]+ tokens$/);
    await saveShot(app, "ai-preview-en");
    await app.click("[data-testid=ai-preview-cancel]");
    await app.waitFor("!document.querySelector('[data-testid=ai-send-preview]')");
    await app.waitFor("Array.from(document.querySelectorAll('.assistant .ai-msg')).some((m) => m.textContent.includes('Not sent'))", 10000);
    await new Promise((r) => setTimeout(r, 1000));
    assert.equal(model.bodies.length, sent, "the cancelled request reached the model server");
    assert.equal(await served(), before);
    assert.equal((storedData(home)["ai.requestLog"] ?? []).length, 2, "a request that was not sent was logged");
  });

  it("with masking on, the model server never sees the address, and the preview marks where it was", async () => {
    await switchOn("ai.maskDetails");
    await askAssistant("Which customer is a wholesale buyer?");
    await app.waitFor("document.querySelector('[data-testid=ai-send-preview] details[data-source] summary')", 15000);
    await app.click("[data-testid=ai-send-preview] details[data-source] summary");
    await app.waitFor("document.querySelector('[data-testid=ai-send-preview] mark.ai-payload__mask')");
    const marks = await app.session.execute(`return Array.from(document.querySelectorAll("[data-testid=ai-send-preview] mark")).map((m) => m.textContent);`);
    assert.deepEqual(marks, ["[email hidden]", "[phone hidden]", "[tax code hidden]"]);
    await saveShot(app, "ai-preview-masked-en");
    await app.click("[data-testid=ai-preview-send]");
    await app.waitFor("document.querySelectorAll('.assistant .ai-msg__cost').length >= 2", 30000);
    const log = await logged(3);
    const body = JSON.stringify(model.bodies.at(-1));
    assert.ok(!body.includes("lan.nguyen@quanmay.vn"), "the masked address reached the model server");
    assert.ok(!body.includes("0903 123 456") && !body.includes("0312345678"));
    assert.ok(body.includes("[email hidden]"));
    assert.equal(log[2].masked, 3);
    assert.deepEqual(log[2].messages, withoutLanguageLine(model.bodies.at(-1)));
  });

  it("shows the requests in Settings, and keeps them through a restart with encryption on, unreadable on disk", async () => {
    await openView("settings", "document.querySelector('[data-testid=ai-log][data-loaded]')");
    await app.waitFor("document.querySelector('[data-testid=ai-log]').dataset.count === '3'");
    await app.session.execute(`document.querySelector("[data-section=ai-activity]").scrollIntoView({ block: "start" }); return true;`);
    await saveShot(app, "ai-activity-en");

    await app.session.execute(`document.querySelector("[data-section=security]").scrollIntoView({ block: "start" }); return true;`);
    await press("[data-row=encryption]", "Turn on encryption");
    await app.waitFor("document.querySelector('[role=dialog]')");
    await press("[role=dialog]", "Turn on encryption");
    await app.waitFor("document.querySelector('[data-testid=recovery-code-shown]')", 30000);
    await app.session.execute(`document.querySelector("[role=dialog] input[type=checkbox]").click(); return true;`);
    await press("[role=dialog]", "Done");
    await app.waitFor("!document.querySelector('[role=dialog]')");
    await shutDown(app);
    app = null;

    assert.equal(existsSync(dataFile(home)), false, "the plain data file is still there");
    const sealed = readFileSync(encFile(home));
    for (const text of ["ai.requestLog", "lan.nguyen@quanmay.vn", "Revenue rose", "wholesale buyer", "report.pdf"]) {
      assert.ok(!sealed.includes(text), `"${text}" can be read in the encrypted file`);
    }

    app = await Desktop.launch({ home, apiBase: cloud.api });
    await openView("settings", "document.querySelector('[data-testid=ai-log][data-loaded]')");
    await app.waitFor("document.querySelector('[data-testid=ai-log]').dataset.count === '3'");
    const rows = await app.session.execute(
      `return Array.from(document.querySelectorAll("[data-testid=ai-log] [role=row][data-request] .settings-ai__question")).map((q) => q.textContent);`,
    );
    assert.deepEqual(rows, ["Which customer is a wholesale buyer?", "Who is our wholesale buyer?", "What does the report say about revenue?"]);
    const totals = await app.session.execute(`return document.querySelector("[data-testid=ai-totals-view]").textContent;`);
    assert.match(totals, new RegExp(`AI Chat1 req\\.${TOKENS_PER_ANSWER}`));

    // The chat turn opened: its PDF excerpt folded under the file name.
    await app.session.execute(`document.querySelectorAll("[data-testid=ai-log] [role=row][data-request]")[2].click(); return true;`);
    await app.waitFor("document.querySelector('[data-testid=ai-request-detail] details[data-source=\"report.pdf\"]')");
    await saveShot(app, "ai-request-detail-en");
  });
});
