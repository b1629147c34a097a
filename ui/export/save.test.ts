import { afterEach, describe, expect, it } from "vitest";
import { setHostBridgeForTests } from "../platform/host";
import { FakeBridge } from "../test/fakeBridge";
import { saveExport } from "./save";

afterEach(() => {
  setHostBridgeForTests(undefined);
});

function installBridge(answers: Record<string, unknown>): FakeBridge {
  const bridge = new FakeBridge(answers);
  setHostBridgeForTests(bridge);
  return bridge;
}

const csv = "\uFEFFFull name\r\nNguyễn An";

describe("saveExport", () => {
  it("offers the cleaned name, writes the text where the user chose and answers the path", async () => {
    const bridge = installBridge({ "plugin:dialog|save": "/home/ana/Báo cáo.csv", write_text_file: null });
    expect(await saveExport(csv, "Báo cáo: tháng 5/2026.csv")).toEqual({ status: "saved", path: "/home/ana/Báo cáo.csv" });
    expect(bridge.calls).toEqual([
      { name: "plugin:dialog|save", args: { defaultPath: "Báo cáo- tháng 5-2026.csv" } },
      { name: "write_text_file", args: { path: "/home/ana/Báo cáo.csv", content: csv } },
    ]);
  });

  it("asks the host for an owner-only file for secrets", async () => {
    const bridge = installBridge({ "plugin:dialog|save": "/home/ana/code.txt", write_text_file: null });
    await saveExport("CODE", "code.txt", { secret: true });
    expect(bridge.argsOf("write_text_file")).toEqual([{ path: "/home/ana/code.txt", content: "CODE", secret: true }]);
  });

  it("writes nothing when the dialog is cancelled", async () => {
    const bridge = installBridge({ "plugin:dialog|save": null });
    expect(await saveExport(csv, "contacts.csv")).toEqual({ status: "cancelled" });
    expect(bridge.names()).toEqual(["plugin:dialog|save"]);
  });

  it("answers the host's sentence when the write fails", async () => {
    const bridge = installBridge({ "plugin:dialog|save": "/ro/contacts.csv", write_text_file: null });
    bridge.fail("write_text_file", "Couldn't write file: Permission denied");
    expect(await saveExport(csv, "contacts.csv")).toEqual({
      status: "failed",
      message: "Couldn't write file: Permission denied",
    });
  });

  it("counts as cancelled outside the desktop host", async () => {
    expect(await saveExport(csv, "contacts.csv")).toEqual({ status: "cancelled" });
  });
});
