import { afterEach, describe, expect, it } from "vitest";
import { FakeBridge } from "../test/fakeBridge";
import { pickFile, pickFiles, pickFolder, saveTextAs } from "./dialogs";
import { setHostBridgeForTests } from "./host";

afterEach(() => {
  setHostBridgeForTests(undefined);
});

function installBridge(answers: Record<string, unknown> = {}): FakeBridge {
  const bridge = new FakeBridge(answers);
  setHostBridgeForTests(bridge);
  return bridge;
}

const csv = [{ name: "CSV", extensions: ["csv"] }];

describe("open dialogs", () => {
  it("pickFolder asks for one folder and answers its path", async () => {
    const bridge = installBridge({ "plugin:dialog|open": "/home/ana/Work" });
    expect(await pickFolder()).toBe("/home/ana/Work");
    expect(bridge.argsOf("plugin:dialog|open")).toEqual([{ directory: true, multiple: false }]);
  });

  it("pickFile asks for one file with the filters", async () => {
    const bridge = installBridge({ "plugin:dialog|open": ["/home/ana/contacts.csv"] });
    expect(await pickFile(csv)).toBe("/home/ana/contacts.csv");
    expect(bridge.argsOf("plugin:dialog|open")).toEqual([
      { directory: false, multiple: false, filters: csv },
    ]);
  });

  it.each([
    ["several paths", ["/a/x.pdf", "/b/y.txt"], ["/a/x.pdf", "/b/y.txt"]],
    ["one path as text", "/a/x.pdf", ["/a/x.pdf"]],
    ["a cancel", null, []],
  ])("pickFiles asks for several files and answers %s", async (_, answer, paths) => {
    const bridge = installBridge({ "plugin:dialog|open": answer });
    expect(await pickFiles()).toEqual(paths);
    expect(bridge.argsOf("plugin:dialog|open")).toEqual([{ directory: false, multiple: true }]);
  });

  it("pickFiles answers null when no dialog could be shown", async () => {
    installBridge().fail("plugin:dialog|open", "no display");
    expect(await pickFiles()).toBeNull();
    setHostBridgeForTests(undefined);
    expect(await pickFiles()).toBeNull();
  });

  it.each([
    ["cancelled", (b: FakeBridge) => b.answer("plugin:dialog|open", null)],
    ["failing", (b: FakeBridge) => b.fail("plugin:dialog|open", "no display")],
  ])("answer null when %s", async (_, setUp) => {
    setUp(installBridge());
    expect(await pickFolder()).toBeNull();
    expect(await pickFile(csv)).toBeNull();
  });

  it("answer null outside the desktop host", async () => {
    expect(await pickFolder()).toBeNull();
    expect(await pickFile(csv)).toBeNull();
  });
});

describe("saveTextAs", () => {
  it("offers the name, writes the text to the chosen path and answers it", async () => {
    const bridge = installBridge({ "plugin:dialog|save": "/home/ana/contacts.csv", write_text_file: null });
    expect(await saveTextAs("name,phone\n", "contacts.csv")).toBe("/home/ana/contacts.csv");
    expect(bridge.calls).toEqual([
      { name: "plugin:dialog|save", args: { defaultPath: "contacts.csv" } },
      { name: "write_text_file", args: { path: "/home/ana/contacts.csv", content: "name,phone\n" } },
    ]);
  });

  it("writes nothing when cancelled", async () => {
    const bridge = installBridge({ "plugin:dialog|save": null });
    expect(await saveTextAs("x", "a.txt")).toBeNull();
    expect(bridge.names()).toEqual(["plugin:dialog|save"]);
  });

  it.each([
    ["the dialog", "plugin:dialog|save"],
    ["the write", "write_text_file"],
  ])("answers null when %s fails", async (_, command) => {
    const bridge = installBridge({ "plugin:dialog|save": "/home/ana/a.txt", write_text_file: null });
    bridge.fail(command, "Couldn't write file: Disk full");
    expect(await saveTextAs("x", "a.txt")).toBeNull();
  });

  it("answers null outside the desktop host", async () => {
    expect(await saveTextAs("x", "a.txt")).toBeNull();
  });
});
