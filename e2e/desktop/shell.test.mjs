// The real binary under WebKitWebDriver: window, page, bridge, asset protocol, plug-in limits.

import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readFileSync, symlinkSync, writeFileSync, existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { Desktop } from "../lib/desktop.mjs";

describe("desktop shell", () => {
  let app;
  before(async () => {
    app = await Desktop.launch();
  });
  after(async () => {
    await app?.close();
  });

  it("shows the embedded UI titled Korvane in a maximised window without decorations", async () => {
    assert.equal(await app.session.title(), "Korvane");
    assert.match(await app.session.url(), /^korvane:\/\/localhost\//);
    await app.waitFor("document.getElementById('root').childElementCount > 0");
    await app.waitFor("true");
    const maximized = await app.invoke("plugin:window|is_maximized", {});
    assert.deepEqual(maximized, { ok: true, value: true });
    assert.deepEqual(await app.invoke("plugin:window|is_decorated", {}), { ok: true, value: false });
    const rect = await app.session.windowRect();
    assert.ok(rect.width >= 1900 && rect.height >= 1000, `maximised window is ${rect.width}x${rect.height}`);
  });

  it("lists a folder through the bridge as DirEntry records", async () => {
    const dir = mkdtempSync(join(app.home, "list-"));
    writeFileSync(join(dir, "Report.PDF"), "12345");
    writeFileSync(join(dir, ".env"), "x");
    mkdirSync(join(dir, "sub"));
    const answer = await app.invoke("list_dir", { path: dir });
    assert.equal(answer.ok, true, answer.error);
    const byName = Object.fromEntries(answer.value.map((e) => [e.name, e]));
    assert.deepEqual(Object.keys(byName).sort(), ["Report.PDF", "sub"]);
    assert.equal(byName["Report.PDF"].path, join(dir, "Report.PDF"));
    assert.equal(byName["Report.PDF"].size, 5);
    assert.equal(byName["Report.PDF"].ext, "pdf");
    assert.equal(byName["Report.PDF"].is_dir, false);
    assert.equal(byName.sub.is_dir, true);
    assert.ok(Math.abs(byName["Report.PDF"].modified - Date.now() / 1000) < 120);
    const hidden = await app.invoke("list_dir", { path: dir, showHidden: true });
    assert.ok(hidden.value.some((e) => e.name === ".env"));
  });

  it("refuses a call with a missing argument and an unknown command", async () => {
    const missing = await app.invoke("write_text_file", { path: join(app.home, "never.txt") });
    assert.equal(missing.ok, false);
    assert.match(missing.error, /write_text_file/);
    assert.match(missing.error, /content/);
    assert.equal(existsSync(join(app.home, "never.txt")), false);
    const unknown = await app.invoke("format_disk", {});
    assert.equal(unknown.ok, false);
    assert.match(unknown.error, /format_disk/);
    const refused = await app.invoke("plugin:tray|new", {});
    assert.equal(refused.ok, false);
  });

  it("serves previews under the home folder and refuses /etc and escapes", async () => {
    // A picture: the asset protocol serves preview types only (text is read through read_text_file).
    const file = join(app.home, "preview note.png");
    const picture = Buffer.concat([Buffer.from("89504e470d0a1a0a", "hex"), Buffer.from("hello preview")]);
    writeFileSync(file, picture);
    const outside = mkdtempSync(join(app.home, "links-"));
    symlinkSync("/etc/hostname", join(outside, "escape.txt"));
    const fetchStatus = (path) =>
      app.evalAsync(
        `try {
           const r = await fetch(window.__KORVANE_HOST__.convertFileSrc(a[0]));
           return { status: r.status, text: r.ok ? (await r.text()).slice(8) : "" };
         } catch (e) { return { status: 0, text: String(e) }; }`,
        [path],
      );
    const inside = await fetchStatus(file);
    assert.deepEqual(inside.v, { status: 200, text: "hello preview" });
    for (const path of ["/etc/hostname", join(outside, "escape.txt"), `${app.home}/../../etc/hostname`]) {
      const answer = await fetchStatus(path);
      assert.notEqual(answer.v.status, 200, `${path} was served`);
    }
    const image = await app.evalAsync(
      `const img = new Image();
       const loaded = new Promise((ok) => { img.onload = () => ok(true); img.onerror = () => ok(false); });
       img.src = window.__KORVANE_HOST__.convertFileSrc(a[0]);
       return await loaded;`,
      ["/etc/hostname"],
    );
    assert.equal(image.v, false);
  });

  it("keeps the HTTP client to the API origin and the opener to its URL patterns", async () => {
    const http = await app.invoke("plugin:http|fetch", { url: "https://example.com/", method: "GET" });
    assert.equal(http.ok, false);
    assert.match(http.error, /not allowed/);
    const opener = await app.invoke("plugin:opener|open_url", { url: "file:///etc/passwd" });
    assert.equal(opener.ok, false);
  });

  it("round-trips a secret through the real keychain", async () => {
    const key = `e2e.${Date.now()}`;
    assert.deepEqual(await app.invoke("keychain_get", { key }), { ok: true, value: null });
    assert.equal((await app.invoke("keychain_set", { key, value: "  s3cret  " })).ok, true);
    assert.deepEqual(await app.invoke("keychain_get", { key }), { ok: true, value: "  s3cret  " });
    assert.equal((await app.invoke("keychain_delete", { key })).ok, true);
    assert.deepEqual(await app.invoke("keychain_get", { key }), { ok: true, value: null });
  });

  it("answers file dialogs from the automation seam", async () => {
    const chosen = join(app.home, "chosen.txt");
    await app.invoke("automation:dialog_answer", { answer: chosen });
    assert.deepEqual(await app.invoke("plugin:dialog|save", { defaultPath: "chosen.txt" }), { ok: true, value: chosen });
    await app.invoke("automation:dialog_answer", { answer: null });
    assert.deepEqual(await app.invoke("plugin:dialog|open", { directory: true }), { ok: true, value: null });
  });

  it("writes the key-value store file into the app data folder", async () => {
    const rid = await app.invoke("plugin:store|load", { path: "korvane-data.json" });
    assert.equal(rid.ok, true, rid.error);
    await app.invoke("plugin:store|set", { rid: rid.value.rid, key: "setting.lang", value: "vi" });
    assert.equal((await app.invoke("plugin:store|save", { rid: rid.value.rid })).ok, true);
    const file = join(app.home, ".local/share/au.com.brelinq.marrowfen/korvane-data.json");
    assert.deepEqual(JSON.parse(readFileSync(file, "utf8")), { "setting.lang": "vi" });
  });

  it("keeps navigation on the app's own origin", async () => {
    await app.session.execute(`location.href = "https://example.com/"; return true;`);
    await new Promise((r) => setTimeout(r, 500));
    assert.match(await app.session.url(), /^korvane:\/\/localhost\//);
  });

  it("un-maximises to 1100 x 720 and cannot shrink below 860 x 560", async () => {
    await app.invoke("plugin:window|toggle_maximize", {});
    await app.waitFor("window.innerWidth < 1500");
    const size = await app.session.execute("return [window.innerWidth, window.innerHeight];");
    assert.deepEqual(size, [1100, 720]);
    try {
      await app.session.setWindowRect({ width: 400, height: 300 });
    } catch {
      // a refused resize is as good as a clamped one
    }
    await new Promise((r) => setTimeout(r, 300));
    const [w, h] = await app.session.execute("return [window.innerWidth, window.innerHeight];");
    assert.ok(w >= 860 && h >= 560, `shrank to ${w}x${h}`);
  });
});
