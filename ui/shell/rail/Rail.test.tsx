import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { appModules } from "../../app/modules";
import { resetEncryptedStateCache } from "../../data/encryptedState";
import { getSetting, setSetting } from "../../data/settings";
import { setHostBridgeForTests } from "../../platform/host";
import { FakeBridge } from "../../test/fakeBridge";
import { withLockedHost } from "../../test/hostFixtures";
import { NavProbe, renderInShell, useCleanShellTests } from "../testSupport";
import { Rail } from "./Rail";

useCleanShellTests();

function dockIds(): string[] {
  const dock = document.querySelector(".rail__dock");
  return Array.from(dock?.querySelectorAll<HTMLElement>("[data-view]") ?? []).map((button) => button.dataset.view ?? "");
}

function footIds(): string[] {
  const foot = document.querySelector(".rail__foot");
  return Array.from(foot?.querySelectorAll<HTMLElement>("[data-view]") ?? []).map((button) => button.dataset.view ?? "");
}

/** Lets the rail's settings reads answer. */
async function settle() {
  await act(() => new Promise((done) => setTimeout(done, 0)));
}

describe("navigation rail", () => {
  it.each([
    ["missing", undefined, ["files", "chat"]],
    ["an empty object", {}, ["files", "chat"]],
    ["not an object", "files", ["files", "chat"]],
    ["files switched off", { files: false }, []],
    ["accounting only", { accounting: true }, ["accounting"]],
    ["in catalog order, hidden views left out", { crm: true, notes: true, translation: true, files: true, email: true }, ["files", "email", "crm"]],
  ])("with apps.enabled %s shows %j", async (_case, stored, expected) => {
    if (stored !== undefined) await setSetting("apps.enabled", stored);
    renderInShell(<Rail />, "files", appModules);
    await settle();
    expect(dockIds()).toEqual(expected);
    expect(footIds()).toEqual(["apps", "settings", "referral"]);
  });

  it("follows apps.enabled as it changes", async () => {
    renderInShell(<Rail />, "files", appModules);
    await settle();
    expect(dockIds()).toEqual(["files", "chat"]);
    await act(() => setSetting("apps.enabled", { files: true, chat: true, accounting: true }));
    await waitFor(() => expect(dockIds()).toEqual(["files", "chat", "accounting"]));
  });

  it("navigates on click and marks the active view", async () => {
    renderInShell(
      <>
        <Rail />
        <NavProbe />
      </>,
      "files",
      appModules,
    );
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "All apps" }));
    expect(screen.getByTestId("active").textContent).toBe("apps");
    expect(screen.getByRole("button", { name: "All apps" }).className).toContain("on");
    expect(screen.getByRole("button", { name: "Files" }).className).not.toContain("on");
  });

  it("expands and collapses, remembering the state", async () => {
    renderInShell(<Rail />, "files", appModules);
    await settle();
    const nav = screen.getByRole("navigation");
    expect(nav.className).not.toContain("rail--expanded");
    expect(within(nav).queryByText("Files")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Expand menu" }));
    await waitFor(() => expect(nav.className).toContain("rail--expanded"));
    expect(within(nav).getByText("Files")).toBeTruthy();
    expect(within(nav).getByText("Collapse")).toBeTruthy();
    expect(await getSetting("ui.railExpanded", null)).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Collapse menu" }));
    await waitFor(() => expect(nav.className).not.toContain("rail--expanded"));
    expect(await getSetting("ui.railExpanded", null)).toBe(false);
  });

  describe("over a locked store", () => {
    afterEach(() => {
      setHostBridgeForTests(undefined);
      resetEncryptedStateCache();
    });

    it("still expands and collapses for the run, keeping nothing", async () => {
      const bridge = new FakeBridge();
      withLockedHost(bridge);
      setHostBridgeForTests(bridge);
      resetEncryptedStateCache();
      renderInShell(<Rail />, "files", appModules);
      await settle();
      const nav = screen.getByRole("navigation");
      fireEvent.click(screen.getByRole("button", { name: "Expand menu" }));
      await settle();
      expect(nav.className).toContain("rail--expanded");
      expect(within(nav).getByText("Collapse")).toBeTruthy();
      fireEvent.click(screen.getByRole("button", { name: "Collapse menu" }));
      await settle();
      expect(nav.className).not.toContain("rail--expanded");
      expect(bridge.argsOf("enc_save")).toEqual([]);
    });
  });

  it("shows the profile on the avatar, which opens Settings", async () => {
    await setSetting("profile", { name: "Mai Anh Vu", email: "mai@example.vn" });
    await setSetting("ui.railExpanded", true);
    renderInShell(
      <>
        <Rail />
        <NavProbe />
      </>,
      "files",
      appModules,
    );
    const avatar = await screen.findByRole("button", { name: "Mai Anh Vu · mai@example.vn — Open Settings" });
    expect(avatar.textContent).toBe("MVMai Anh Vu");
    fireEvent.click(avatar);
    expect(screen.getByTestId("active").textContent).toBe("settings");
    expect(avatar.className).toContain("on");
  });

  it("names an empty profile in the current language", async () => {
    await setSetting("lang", "vi");
    await setSetting("ui.railExpanded", true);
    renderInShell(<Rail />, "files", appModules);
    const avatar = await screen.findByRole("button", { name: "Mở Cài đặt" });
    expect(avatar.textContent).toContain("Hồ sơ");
    expect(screen.getByRole("button", { name: "Quản lý file" })).toBeTruthy();
  });
});
