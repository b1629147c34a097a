// @vitest-environment node
// The QR image read back by a real decoder (zbarimg from zbar-tools): what a phone's camera reads
// must be the invite link itself.

import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { inviteLink } from "./code";
import { qrDataUrl } from "./qr";

const folder = mkdtempSync(join(tmpdir(), "korvane-qr-"));
afterAll(() => rmSync(folder, { recursive: true, force: true }));

/** Writes the data URL's PNG to a file and answers what zbarimg decodes from it. */
function decode(dataUrl: string, name: string): string {
  const prefix = "data:image/png;base64,";
  expect(dataUrl.startsWith(prefix)).toBe(true);
  const file = join(folder, `${name}.png`);
  writeFileSync(file, Buffer.from(dataUrl.slice(prefix.length), "base64"));
  return execFileSync("zbarimg", ["--quiet", "--raw", file], { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] }).replace(/\n$/, "");
}

/** Width and height of a PNG from its header. */
function pngSize(dataUrl: string): [number, number] {
  const bytes = Buffer.from(dataUrl.split(",")[1] ?? "", "base64");
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

describe("the invite QR code", () => {
  it.each([
    ["local service", inviteLink("http://127.0.0.1:8787", "KVN-AB23CD")],
    ["web site", inviteLink("https://korvane.example", "KVN-Z9Y8X7")],
    ["long origin", inviteLink("https://invite.korvane-business-workspace.example:8443", "KVN-HJPQ23")],
  ])("of the %s link decodes back to it", async (name, link) => {
    const image = await qrDataUrl(link);
    expect(decode(image, name.replace(/\W/g, "-"))).toBe(link);
  });

  it("is a 320 px square PNG", async () => {
    expect(pngSize(await qrDataUrl("http://127.0.0.1:8787/r/KVN-AB23CD"))).toEqual([320, 320]);
  });
});
