import { afterEach, describe, expect, it } from "vitest";
import { FakeBridge } from "../test/fakeBridge";
import { dirEntry } from "../test/hostFixtures";
import {
  copyPath,
  createDir,
  homeDir,
  listDir,
  localFileUrl,
  movePath,
  readTextFile,
  renamePath,
  restoreFromTrash,
  trashPaths,
} from "./files";
import { setHostBridgeForTests } from "./host";

afterEach(() => {
  setHostBridgeForTests(undefined);
});

function installBridge(answers: Record<string, unknown> = {}): FakeBridge {
  const bridge = new FakeBridge(answers);
  setHostBridgeForTests(bridge);
  return bridge;
}

const file = "/home/ana/a.txt";
const folder = "/home/ana/Old";

/** Wrapper, its call, the command and arguments it must send, its sentence outside the desktop host. */
const changingCalls = [
  [
    "createDir",
    () => createDir("/home/ana", "Invoices"),
    "create_dir",
    { path: "/home/ana", name: "Invoices" },
    "Folders can only be created in the desktop app.",
  ],
  [
    "renamePath",
    () => renamePath(file, "b.txt"),
    "rename_path",
    { from: file, toName: "b.txt" },
    "Renaming only works in the desktop app.",
  ],
  [
    "trashPaths",
    () => trashPaths([file]),
    "trash_paths",
    { paths: [file] },
    "Deleting only works in the desktop app.",
  ],
  [
    "restoreFromTrash",
    () => restoreFromTrash("/home/ana/.local/share/Trash/info/a.txt.trashinfo"),
    "restore_from_trash",
    { trashInfo: "/home/ana/.local/share/Trash/info/a.txt.trashinfo" },
    "Putting back only works in the desktop app.",
  ],
  [
    "movePath",
    () => movePath(file, folder),
    "move_path",
    { from: file, toDir: folder },
    "Moving only works in the desktop app.",
  ],
  [
    "copyPath",
    () => copyPath(file, folder),
    "copy_path",
    { from: file, toDir: folder },
    "Copying only works in the desktop app.",
  ],
] as const;

describe("changing wrappers", () => {
  it.each(changingCalls)("%s outside the desktop host fails with its sentence", async (...row) => {
    const [, call, , , sentence] = row;
    await expect(call()).rejects.toMatchObject({ code: "desktop-only", message: sentence });
  });

  it.each(changingCalls)("%s sends %s with exactly its argument keys", async (_, call, command, args) => {
    const bridge = installBridge({ [command]: command === "trash_paths" ? null : "/home/ana/new" });
    await call();
    expect(bridge.calls).toEqual([{ name: command, args }]);
  });

  it.each(changingCalls)("%s passes the host's sentence on", async (_, call, command) => {
    installBridge().fail(command, "Couldn't rename: Permission denied");
    await expect(call()).rejects.toMatchObject({
      code: "host-failed",
      message: "Couldn't rename: Permission denied",
    });
  });

  it.each([
    ["the records", { trashed: [{ path: file, trashInfo: "/t/info/a.txt.trashinfo" }] }, [{ path: file, trashInfo: "/t/info/a.txt.trashinfo" }]],
    ["nothing for an older host's null", null, []],
    ["only well-formed records", { trashed: [{ path: file }, 3, { path: file, trashInfo: "/t/i" }] }, [{ path: file, trashInfo: "/t/i" }]],
    ["nothing for a list that is not one", { trashed: "x" }, []],
  ] as const)("trashPaths answers %s", async (_, answer, expected) => {
    installBridge({ trash_paths: answer });
    expect(await trashPaths([file])).toEqual(expected);
  });

  it("answers the host's new path", async () => {
    installBridge({ rename_path: "/home/ana/b.txt" });
    expect(await renamePath("/home/ana/a.txt", "b.txt")).toBe("/home/ana/b.txt");
  });
});

describe("reading wrappers", () => {
  it.each([
    ["listDir", () => listDir("/home/ana"), []],
    ["readTextFile", () => readTextFile("/home/ana/a.txt"), ""],
    ["homeDir", () => homeDir(), ""],
  ] as const)("%s outside the desktop host answers empty", async (_, call, empty) => {
    expect(await call()).toEqual(empty);
  });

  it("listDir sends the folder and the hidden-items choice, false by default", async () => {
    const entries = [dirEntry("a.txt", 3)];
    const bridge = installBridge({ list_dir: entries });
    expect(await listDir("/home/ana")).toEqual(entries);
    await listDir("/home/ana", true);
    expect(bridge.argsOf("list_dir")).toEqual([
      { path: "/home/ana", showHidden: false },
      { path: "/home/ana", showHidden: true },
    ]);
  });

  it("listDir answers an empty list when the host fails", async () => {
    installBridge().fail("list_dir", "Couldn't read folder: Permission denied");
    expect(await listDir("/root")).toEqual([]);
  });

  it("readTextFile sends the byte cap (null lets the host choose) and answers the text", async () => {
    const bridge = installBridge({ read_text_file: "Xin chào" });
    expect(await readTextFile("/home/ana/a.txt", 4096)).toBe("Xin chào");
    await readTextFile("/home/ana/a.txt");
    expect(bridge.argsOf("read_text_file")).toEqual([
      { path: "/home/ana/a.txt", maxBytes: 4096 },
      { path: "/home/ana/a.txt", maxBytes: null },
    ]);
  });

  it("readTextFile answers a preview message when the host fails", async () => {
    installBridge().fail("read_text_file", "Couldn't read file: No such file or directory");
    expect(await readTextFile("/home/ana/gone.txt")).toBe(
      "Couldn't open preview: Couldn't read file: No such file or directory",
    );
  });

  it("homeDir answers empty text when the host fails", async () => {
    installBridge().fail("home_dir", "no home");
    expect(await homeDir()).toBe("");
  });
});

describe("localFileUrl", () => {
  it("is the asset-protocol URL of the path inside the desktop host", () => {
    installBridge();
    const url = localFileUrl("/home/ana/ảnh 1.png");
    expect(url).toBe("asset://localhost/%2Fhome%2Fana%2F%E1%BA%A3nh%201.png");
  });

  it("is empty outside the desktop host and when the conversion fails", () => {
    expect(localFileUrl("/home/ana/a.png")).toBe("");
    setHostBridgeForTests({
      invoke: () => Promise.resolve(null),
      convertFileSrc: () => {
        throw new Error("no asset protocol");
      },
    });
    expect(localFileUrl("/home/ana/a.png")).toBe("");
  });
});
