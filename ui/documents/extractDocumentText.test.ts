// @vitest-environment node
// Real documents from ./fixtures (see makeFixtures.mjs), read through a fake host: text files
// through read_text_file, other bytes through the asset protocol's URL.

import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { setHostBridgeForTests } from "../platform/host";
import { FakeBridge } from "../test/fakeBridge";
import { TEXT_CAP } from "./capText";
import { fileBytes, fixtureBytes, fixturePath, runPdfWorkerInThread } from "./fixtures/fixtureFiles.mjs";
import type { DocumentText } from "./extractDocumentText";
import { extractDocumentText, isReadableExt } from "./extractDocumentText";

const ASSET_PREFIX = "asset://localhost/";

let bridge: FakeBridge;
let fetched: string[];

/** The host reads at most `maxBytes` of the file, as read_text_file does. */
function readTextFileOnDisk({ path, maxBytes }: Record<string, unknown>): string {
  const bytes = typeof path === "string" ? fileBytes(path) : undefined;
  if (bytes === undefined) throw "Couldn't read file: No such file or directory";
  return new TextDecoder().decode(bytes.subarray(0, typeof maxBytes === "number" ? maxBytes : bytes.length));
}

/** The asset protocol: the file under the URL's path, or 404. */
async function assetFetch(input: string | URL | Request): Promise<Response> {
  const url = String(input);
  fetched.push(url);
  const path = decodeURIComponent(url.slice(ASSET_PREFIX.length));
  const bytes = url.startsWith(ASSET_PREFIX) ? fileBytes(path) : undefined;
  return bytes === undefined ? new Response(null, { status: 404 }) : new Response(bytes);
}

beforeAll(runPdfWorkerInThread);

beforeEach(() => {
  bridge = new FakeBridge().handle("read_text_file", readTextFileOnDisk);
  setHostBridgeForTests(bridge);
  fetched = [];
  vi.stubGlobal("fetch", vi.fn(assetFetch));
});

afterEach(() => {
  setHostBridgeForTests(undefined);
  vi.unstubAllGlobals();
});

const fixture = (name: string, ext = name.split(".").pop() ?? "") => ({ path: fixturePath(name), ext });

function refusal(reason: DocumentText["reason"], kind: DocumentText["kind"]): DocumentText {
  return { text: "", truncated: false, ok: false, reason, kind };
}

describe("extractDocumentText", () => {
  it("reads a two-page PDF page by page", async () => {
    const result = await extractDocumentText(fixture("two-pages.pdf"));
    expect(result).toMatchObject({ ok: true, kind: "pdf", truncated: false });
    expect(result.text).toMatch(/^Quarterly report\b/);
    expect(result.text).toMatch(/Hanoi branch sales rose in the third quarter\.\s*\n\nSecond page\b/);
    expect(result.text).toMatch(/Costs stayed flat\.$/);
    expect(fetched).toEqual([ASSET_PREFIX + encodeURIComponent(fixturePath("two-pages.pdf"))]);
  });

  it("reads a PDF where streams cannot be iterated with for await, as in the desktop web view", async () => {
    const proto = ReadableStream.prototype as { [Symbol.asyncIterator]?: unknown };
    const iterate = Object.getOwnPropertyDescriptor(proto, Symbol.asyncIterator);
    delete proto[Symbol.asyncIterator];
    try {
      const result = await extractDocumentText(fixture("two-pages.pdf"));
      expect(result).toMatchObject({ ok: true, kind: "pdf" });
      expect(result.text).toMatch(/^Quarterly report\b/);
    } finally {
      if (iterate) Object.defineProperty(proto, Symbol.asyncIterator, iterate);
    }
  });

  it("treats an extension in capitals like its lower case", async () => {
    const upper = await extractDocumentText(fixture("two-pages.pdf", "PDF"));
    expect(upper).toEqual(await extractDocumentText(fixture("two-pages.pdf")));
  });

  it("reads a DOCX body, Vietnamese included", async () => {
    const result = await extractDocumentText(fixture("letter.docx"));
    expect(result).toEqual({
      text: "Hợp đồng dịch vụ\n\nThe supplier delivers 200 cartons to Danang by 15/09/2026.",
      truncated: false,
      ok: true,
      kind: "docx",
    });
  });

  it.each(["sales-costs.xlsx", "sales-costs.xls"])("writes each sheet of %s as a titled CSV block", async (name) => {
    const result = await extractDocumentText(fixture(name));
    expect(result).toEqual({
      text: "# Sales\nMonth,Amount\nJan,1200000\nFeb,950000\n\n# Costs\nItem,Amount\nRent,400000",
      truncated: false,
      ok: true,
      kind: "xlsx",
    });
  });

  it("keeps the first 16,000 characters of a 30,000-character text file, read as 20,000 bytes", async () => {
    const result = await extractDocumentText(fixture("long.txt"));
    const onDisk = new TextDecoder().decode(fixtureBytes("long.txt"));
    expect(onDisk.length).toBe(30_003);
    expect(result).toEqual({ text: onDisk.trim().slice(0, TEXT_CAP), truncated: true, ok: true, kind: "text" });
    expect(result.text.startsWith("line 00001")).toBe(true);
    expect(bridge.argsOf("read_text_file")).toEqual([{ path: fixturePath("long.txt"), maxBytes: 20_000 }]);
  });

  it("reads an svg file as text", async () => {
    const result = await extractDocumentText(fixture("diagram.svg"));
    expect(result).toMatchObject({ ok: true, kind: "text", truncated: false });
    expect(result.text).toContain("<text>Org chart</text>");
  });

  it.each([
    ["a scanned PDF", fixture("scanned.pdf"), refusal("scan", "pdf")],
    ["a text file of white space", fixture("blank.txt"), refusal("empty", "text")],
    ["a DOCX without text", fixture("blank.docx"), refusal("empty", "docx")],
    ["a file that is not a DOCX", fixture("broken.docx"), refusal("error", "binary")],
    ["a PDF the asset protocol does not serve", fixture("missing.pdf"), refusal("error", "binary")],
    ["a workbook that is not there", fixture("missing.xlsx"), refusal("error", "binary")],
    ["a text file the host cannot read", fixture("missing.txt"), refusal("error", "binary")],
  ])("refuses %s", async (_, entry, expected) => {
    expect(await extractDocumentText(entry)).toEqual(expected);
  });

  it.each([
    ["a heic photo", fixture("photo.heic"), refusal("image", "image")],
    ["a PNG in capitals", { path: "/w/scan.PNG", ext: "PNG" }, refusal("image", "image")],
    ["a legacy Word file", { path: "/w/contract.doc", ext: "doc" }, refusal("legacy-doc", "binary")],
    ["an archive", { path: "/w/photos.zip", ext: "zip" }, refusal("binary", "binary")],
    ["a file without extension", { path: "/w/Makefile", ext: "" }, refusal("binary", "binary")],
  ])("refuses %s without reading it", async (_, entry, expected) => {
    expect(await extractDocumentText(entry)).toEqual(expected);
    expect(bridge.calls).toEqual([]);
    expect(fetched).toEqual([]);
  });

  it("outside the desktop host reads no bytes and no text", async () => {
    setHostBridgeForTests(undefined);
    expect(await extractDocumentText(fixture("two-pages.pdf"))).toEqual(refusal("error", "binary"));
    expect(await extractDocumentText(fixture("diagram.svg"))).toEqual(refusal("empty", "text"));
    expect(fetched).toEqual([]);
  });

  it("reads no PDF page after the 40th", async () => {
    const result = await extractDocumentText(fixture("hundred-pages.pdf"));
    expect(result).toMatchObject({ ok: true, kind: "pdf", truncated: false });
    expect(result.text).toMatch(/^Marker 1 of 100\b/);
    expect(result.text).toMatch(/\bMarker 40 of 100$/);
    expect(result.text.match(/Marker \d+ of 100/g)).toHaveLength(40);
  });

  it("caps a long PDF at 16,000 characters", async () => {
    const result = await extractDocumentText(fixture("dense-pages.pdf"));
    expect(result).toMatchObject({ ok: true, kind: "pdf", truncated: true });
    expect(result.text.length).toBe(TEXT_CAP);
    expect(result.text).toMatch(/^page 1 revenue/);
  });

  it("caps a long workbook at 16,000 characters", async () => {
    const result = await extractDocumentText(fixture("four-sheets.xlsx"));
    expect(result).toMatchObject({ ok: true, kind: "xlsx", truncated: true });
    expect(result.text.length).toBe(TEXT_CAP);
    expect(result.text).toMatch(/^# North\nNorth-0,customer-name-here,0,paid\n/);
    expect(result.text).toContain("\n\n# South\nSouth-0,");
  });
});

describe("isReadableExt", () => {
  it.each([
    ["pdf", true],
    ["PDF", true],
    ["docx", true],
    ["xlsx", true],
    ["xls", true],
    ["txt", true],
    ["csv", true],
    ["svg", true],
    ["gitignore", true],
    ["doc", false],
    ["pptx", false],
    ["png", false],
    ["heic", false],
    ["zip", false],
    ["", false],
  ])("%j → %s", (ext, readable) => {
    expect(isReadableExt(ext)).toBe(readable);
  });
});
