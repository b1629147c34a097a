import { renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import type { DataMap } from "../../../data/dataMap";
import { startBackendRun } from "../../../test/backendRuns";

describe("the workspace root when the view opens", () => {
  it.each<[string, DataMap, string[], string, string]>([
    ["its own root already read: shown at once", { "setting.files.root": "/w" }, ["files.root"], "ready", "/w"],
    ["the shared root read too, own one empty: shown at once", { "setting.storage.root": "/s" }, ["files.root", "storage.root"], "ready", "/s"],
    ["neither chosen, both read: the first-run card at once", {}, ["files.root", "storage.root"], "none", ""],
    ["own one empty and the shared one never read: read first", { "setting.storage.root": "/s" }, ["files.root"], "reading", ""],
    ["nothing read yet: read first", { "setting.files.root": "/w" }, [], "reading", ""],
  ])("%s", async (_, seed, readBefore, firstStatus, firstRoot) => {
    const run = await startBackendRun("plain", seed);
    await run.encryptedState.encryptedState();
    for (const key of readBefore) await run.settings.getSetting(key, "");
    const { useWorkspaceRoot } = await import("./useWorkspaceRoot");
    const seen: Array<[string, string]> = [];
    const { result } = renderHook(() => {
      const workspace = useWorkspaceRoot();
      seen.push([workspace.status, workspace.root]);
      return workspace;
    });
    expect(seen[0]).toEqual([firstStatus, firstRoot]);
    const stored = (seed["setting.files.root"] ?? seed["setting.storage.root"] ?? "") as string;
    await waitFor(() => expect([result.current.status, result.current.root]).toEqual([stored === "" ? "none" : "ready", stored]));
  });
});
