import { describe, expect, it } from "vitest";
import { startBackendRun } from "../test/backendRuns";

/** A store save the test lets through when it chooses. */
function heldSaves() {
  const waiting: Array<() => void> = [];
  return {
    handler: () => new Promise<null>((done) => waiting.push(() => done(null))),
    releaseAll() {
      for (const release of waiting.splice(0)) release();
    },
    count: () => waiting.length,
  };
}

const settle = () => new Promise((done) => setTimeout(done, 0));

describe("the plain store file under a burst of writes", () => {
  it("saves once more after the save under way, carrying every change made meanwhile", async () => {
    const run = await startBackendRun("plain", { "notes.items": [] });
    const bridge = run.bridge;
    if (bridge === undefined) throw new Error("the plain back end runs over the bridge");
    await run.workData.loadValue("notes.items", []);
    const saves = heldSaves();
    bridge.handle("plugin:store|save", saves.handler);
    const before = bridge.argsOf("plugin:store|save").length;

    const writes = [];
    for (let key = 1; key <= 10; key++) {
      writes.push(run.workData.saveValue("notes.items", [{ id: "note_1", body: "x".repeat(key) }]));
      await settle();
    }
    // The first save is under way; the other nine changes wait for one more.
    expect(bridge.argsOf("plugin:store|save").length - before).toBe(1);
    saves.releaseAll();
    await settle();
    await settle();
    expect(bridge.argsOf("plugin:store|save").length - before).toBe(2);
    saves.releaseAll();
    await Promise.all(writes);
    expect(bridge.argsOf("plugin:store|save").length - before).toBe(2);
    expect(await run.persisted()).toEqual({ "notes.items": [{ id: "note_1", body: "x".repeat(10) }] });
  });

  it("answers each write only once a save that carries it has succeeded", async () => {
    const run = await startBackendRun("plain", { "notes.items": [] });
    const bridge = run.bridge;
    if (bridge === undefined) throw new Error("the plain back end runs over the bridge");
    await run.workData.loadValue("notes.items", []);
    const saves = heldSaves();
    bridge.handle("plugin:store|save", saves.handler);
    let secondAnswered = false;
    void run.workData.saveValue("notes.items", ["first"]);
    await settle();
    void run.workData.saveValue("notes.items", ["second"]).then(() => (secondAnswered = true));
    await settle();
    saves.releaseAll();
    await settle();
    await settle();
    // The first save ended, but it did not carry the second change.
    expect(secondAnswered).toBe(false);
    saves.releaseAll();
    await settle();
    await settle();
    expect(secondAnswered).toBe(true);
  });
});
