// @vitest-environment node
// A document library that fails to load (say, its code chunk is missing) is an "error" result.

import { afterEach, describe, expect, it, vi } from "vitest";
import { FakeBridge } from "../test/fakeBridge";
import { fixtureBytes, fixturePath } from "./fixtures/fixtureFiles.mjs";

afterEach(() => {
  vi.doUnmock("@e965/xlsx");
  vi.unstubAllGlobals();
  vi.resetModules();
});

describe("a library that cannot load", () => {
  it("gives reason error, and is tried again on the next read", async () => {
    vi.resetModules();
    let loads = 0;
    vi.doMock("@e965/xlsx", async (importOriginal) => {
      loads += 1;
      if (loads === 1) throw new Error("Importing a module script failed.");
      return importOriginal();
    });
    const host = await import("../platform/host");
    host.setHostBridgeForTests(new FakeBridge());
    vi.stubGlobal("fetch", vi.fn(async () => new Response(fixtureBytes("sales-costs.xlsx"))));
    const { extractDocumentText } = await import("./extractDocumentText");
    const entry = { path: fixturePath("sales-costs.xlsx"), ext: "xlsx" };

    expect(await extractDocumentText(entry)).toEqual({ text: "", truncated: false, ok: false, reason: "error", kind: "binary" });
    vi.resetModules(); // a module loader forgets a failed chunk; so does this one
    expect(await extractDocumentText(entry)).toMatchObject({ ok: true, kind: "xlsx" });
  });
});
