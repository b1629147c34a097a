// The mail account form on the real binary, in Vietnamese and keyboard only: Enter in a field saves
// through the form's own checks, so a bad address gets the form's Vietnamese message rather than the
// web engine's English one, and a good one is added.

import assert from "node:assert/strict";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { removeHome, seedSettings, shutDown } from "../lib/appHome.mjs";
import { Desktop } from "../lib/desktop.mjs";
import { EmailPage } from "../pages/emailView.mjs";

const ENTER = "\uE007";
const dialog = "[data-testid=email-account-dialog]";

describe("the mail account form in Vietnamese", () => {
  let home;
  let app;
  let page;
  before(async () => {
    home = mkdtempSync(join(tmpdir(), "korvane-email-accounts-"));
    seedSettings(home, { lang: "vi", "tour.seen": true, "token.autoDaily": false, "apps.enabled": { files: true, chat: true, email: true } });
    app = await Desktop.launch({ home });
    page = new EmailPage(app);
    await page.open();
  });
  after(async () => {
    if (app) await shutDown(app);
    if (home) await removeHome(home);
  });

  it("Enter checks the address with the form's own message, then adds the account", { timeout: 120000 }, async () => {
    await app.click(".email-acct__current");
    await page.clickText(".email-acct__menu button", "Thêm tài khoản email");
    await app.waitFor(`document.querySelector('${dialog}')`);
    await app.type(`${dialog} input[name=email]`, `lan@@minhphat.vn${ENTER}`);
    await app.waitFor(`document.querySelector('${dialog} [role=alert]')?.textContent === 'Nhập địa chỉ email hợp lệ (VD: ten@congty.vn).'`);

    await app.fill(`${dialog} input[name=email]`, "");
    await app.type(`${dialog} input[name=email]`, `lan@minhphat.vn${ENTER}`);
    await page.waitForToast("Đã thêm tài khoản — lưu cục bộ (chưa kết nối)");
    assert.equal(await app.session.execute("return document.querySelector('.email-acct__mail')?.textContent ?? null", []), "lan@minhphat.vn");
  });
});
