import { afterEach, describe, expect, it } from "vitest";
import { FakeBridge } from "../test/fakeBridge";
import { hashFiles } from "./contentHash";
import { setHostBridgeForTests } from "./host";

afterEach(() => {
  setHostBridgeForTests(undefined);
});

describe("hashFiles", () => {
  it("sends the paths to hash_files", async () => {
    const bridge = new FakeBridge({ hash_files: [] });
    setHostBridgeForTests(bridge);
    await hashFiles(["/home/ana/a.jpg", "/home/ana/b/a.jpg"]);
    expect(bridge.calls).toEqual([{ name: "hash_files", args: { paths: ["/home/ana/a.jpg", "/home/ana/b/a.jpg"] } }]);
  });

  it.each([
    ["digests and errors in order", [{ path: "/a", digest: "d1" }, { path: "/b", error: "Couldn't read file: Permission denied" }], [{ path: "/a", digest: "d1" }, { path: "/b", error: "Couldn't read file: Permission denied" }]],
    ["an item with neither as an error", [{ path: "/a" }], [{ path: "/a", error: "Couldn't read file." }]],
    ["an empty digest as an error, never as a match", [{ path: "/a", digest: "" }], [{ path: "/a", error: "Couldn't read file." }]],
    ["nothing for malformed items", [3, null, { digest: "x" }], []],
    ["nothing for an answer that is no list", { path: "/a" }, []],
  ] as const)("reads %s", async (_, answer, expected) => {
    setHostBridgeForTests(new FakeBridge({ hash_files: answer }));
    expect(await hashFiles(["/a", "/b"])).toEqual(expected);
  });

  it("fails outside the desktop host and passes the host's sentence on", async () => {
    await expect(hashFiles(["/a"])).rejects.toMatchObject({ code: "desktop-only" });
    setHostBridgeForTests(new FakeBridge().fail("hash_files", "hash_files: paths must be a list of texts"));
    await expect(hashFiles(["/a"])).rejects.toMatchObject({ code: "host-failed", message: "hash_files: paths must be a list of texts" });
  });
});
