// The Files document assistant against korvane-cloud on the real binary: a question about two
// selected files in a temporary workspace. The service forwards the question to a model server of
// the test's own, which keeps what reached it: both files' text must be there, under paths relative
// to the workspace, and the home folder nowhere. The answer is drawn from its Markdown and names the
// files it read.

import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { removeHome, seedSettings, shutDown } from "../lib/appHome.mjs";
import { forgetSignIn, startCloud, stopCloud } from "../lib/cloudService.mjs";
import { Desktop } from "../lib/desktop.mjs";
import { startModelServer } from "../lib/modelServer.mjs";
import { SignInDialog } from "../pages/signInDialog.mjs";

const ANSWER = "**Iced milk coffee** costs `29,000 ₫`.\n\n- Latte: 45,000 ₫\n- Opening: 7:00";

describe("document assistant with two selected files", () => {
  let model;
  let cloud;
  let cloudDir;
  let home;
  let app;
  const workspace = () => join(home, "Quán Mây", "Work");

  before(async () => {
    model = await startModelServer(ANSWER);
    cloudDir = mkdtempSync(join(tmpdir(), "korvane-assistant-cloud-"));
    cloud = await startCloud(cloudDir, ["--upstream", model.url]);
    forgetSignIn();
    home = mkdtempSync(join(tmpdir(), "korvane-assistant-home-"));
    mkdirSync(join(workspace(), "Q3"), { recursive: true });
    writeFileSync(join(workspace(), "Q3", "menu.md"), "# Menu\n- Latte 45,000\n- Iced milk coffee 29,000\n");
    writeFileSync(join(workspace(), "Q3", "hours.txt"), "Open every day from 7:00 to 22:00.\n");
    writeFileSync(join(workspace(), "Q3", "suppliers.txt"), "Beans from Đà Lạt, milk from Mộc Châu.\n");
    seedSettings(home, { "tour.seen": true, "token.autoDaily": false, "files.root": workspace() });
    app = await Desktop.launch({ home, apiBase: cloud.api });
  });
  after(async () => {
    if (app) await shutDown(app);
    await stopCloud(cloud);
    await new Promise((done) => model.server.close(done));
    rmSync(cloudDir, { recursive: true, force: true });
    await removeHome(home);
  });

  it("sends both files' text under relative paths, no home path, and names them in the answer", async () => {
    await new SignInDialog(app).signIn(cloudDir, "quan.may@example.com");
    await app.waitFor("document.querySelector('.tree-node[data-path$=\"/Q3\"] .tree-node__name') || document.querySelector('.file-row[data-path$=\"/Q3\"]')");
    await app.session.execute(`document.querySelector('.file-row[data-path$="/Q3"]').dispatchEvent(new MouseEvent("dblclick", { bubbles: true })); return true;`);
    await app.waitFor("document.querySelector('.file-row[data-path$=\"/Q3/menu.md\"]')");
    await app.click('.file-row[data-path$="/Q3/menu.md"] input[type=checkbox]');
    await app.click('.file-row[data-path$="/Q3/hours.txt"] input[type=checkbox]');
    await app.waitFor("document.querySelectorAll('.file-row input[type=checkbox]:checked').length === 2");
    await app.type(".assistant__input textarea", "How much is an iced milk coffee?");
    await app.click(".assistant__send");
    await app.waitFor("document.querySelector('.assistant .ai-msg__cost')", 30000);

    assert.equal(model.bodies.length, 1);
    const sent = JSON.stringify(model.bodies[0]);
    const context = model.bodies[0].messages.find((message) => message.content.startsWith("Context:")).content;
    assert.match(context, /^Context:\nFolder: Q3\nSelected files: Q3\/(menu\.md|hours\.txt), Q3\/(menu\.md|hours\.txt)\n/);
    // The file that shares the question's words comes first.
    assert.ok(context.indexOf("File: Q3/menu.md") < context.indexOf("File: Q3/hours.txt"), context);
    assert.ok(context.includes("- Iced milk coffee 29,000"), context);
    assert.ok(context.includes("Open every day from 7:00 to 22:00."), context);
    assert.ok(!context.includes("Đà Lạt"), "a file that was not selected was sent");
    assert.ok(!sent.includes(home), "the home folder reached the service");
    assert.ok(!sent.includes("Quán Mây"), "a folder above the workspace reached the service");

    const shown = await app.session.execute(
      `const answer = document.querySelector(".assistant .ai-msg__answer");
       return {
         text: answer.textContent,
         bold: answer.querySelector("strong")?.textContent,
         code: answer.querySelector("code")?.textContent,
         items: Array.from(answer.querySelectorAll("li")).map((li) => li.textContent),
         read: document.querySelector("[data-testid=files-read]")?.textContent,
         answerHeight: document.querySelector(".assistant__thread").getBoundingClientRect().height,
         sideHeight: document.querySelector(".files-side").getBoundingClientRect().height,
       };`,
    );
    assert.equal(shown.bold, "Iced milk coffee");
    assert.equal(shown.code, "29,000 ₫");
    assert.deepEqual(shown.items, ["Latte: 45,000 ₫", "Opening: 7:00"]);
    assert.doesNotMatch(shown.text, /\*\*|`/);
    assert.match(shown.read, /^Read: Q3\/(menu\.md|hours\.txt), Q3\/(menu\.md|hours\.txt)$/);
    // With nothing previewed, the thread has the side column's height, less its head and input.
    assert.ok(shown.answerHeight > shown.sideHeight * 0.6, `the answer area is ${shown.answerHeight} of ${shown.sideHeight} px`);
  });
});
