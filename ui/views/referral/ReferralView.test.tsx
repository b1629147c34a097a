import { act, cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetEncryptedStateCache } from "../../data/encryptedState";
import { getSetting, setSetting } from "../../data/settings";
import { loadValue, saveValue } from "../../data/workData";
import { setHostBridgeForTests } from "../../platform/host";
import { renderInShell, useCleanShellTests } from "../../shell/testSupport";
import { FakeBridge } from "../../test/fakeBridge";
import { withLockedHost } from "../../test/hostFixtures";
import type { Invite } from "./model/invites";
import { ReferralView } from "./ReferralView";

useCleanShellTests();

let clipboard: string[];
beforeEach(() => {
  clipboard = [];
  Object.defineProperty(navigator, "clipboard", {
    value: { writeText: async (text: string) => void clipboard.push(text) },
    configurable: true,
  });
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

const link = () => screen.getByTestId("invite-link").textContent ?? "";
const figure = (name: string) => document.querySelector(`[data-stat="${name}"] strong`)?.textContent;
const rows = () => Array.from(document.querySelectorAll<HTMLElement>("[data-invite]"));

async function renderView() {
  renderInShell(<ReferralView />, "referral");
  await waitFor(() => expect(link()).toMatch(/\/r\/./));
}

describe("Refer & earn", () => {
  it("makes a code on the first visit, stores it, and shows the same one on the next", async () => {
    await renderView();
    const code = link().split("/r/")[1]!;
    expect(code).toMatch(/^KVN-[ABCDEFGHJKLMNPQRSTUVWXYZ23456789]{6}$/);
    expect(link()).toBe(`http://127.0.0.1:8787/r/${code}`);
    await waitFor(async () => expect(await getSetting("referral.code", null)).toBe(code));
    cleanup();
    await renderView();
    expect(link()).toBe(`http://127.0.0.1:8787/r/${code}`);
    expect(screen.getByTestId("referral-code").textContent).toBe(`Referral code ${code.slice(4)}`);
  });

  it.each(["KVN-AB23CD", "KVN-A1B0C9", "REF-2024"])("uses the stored code %s as it is and never replaces it", async (stored) => {
    await setSetting("referral.code", stored);
    await renderView();
    expect(link()).toBe(`http://127.0.0.1:8787/r/${stored}`);
    await act(() => new Promise((done) => setTimeout(done, 20)));
    expect(await getSetting("referral.code", null)).toBe(stored);
  });

  it("copies the code with its prefix and the link, each with its own mark for 1.8 s", async () => {
    await setSetting("referral.code", "KVN-AB23CD");
    await renderView();
    vi.useFakeTimers();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Copy referral code" }));
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(clipboard).toEqual(["KVN-AB23CD"]);
    expect(screen.getByTestId("referral-code").textContent).toBe(" Code copied");
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Copy" }));
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(clipboard).toEqual(["KVN-AB23CD", "http://127.0.0.1:8787/r/KVN-AB23CD"]);
    expect(screen.getByRole("button", { name: "Copied" })).toBeTruthy();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1_800);
    });
    expect(screen.getByTestId("referral-code").textContent).toBe("Referral code AB23CD");
    expect(screen.queryByRole("button", { name: "Copied" })).toBeNull();
  });

  it.each([
    ["Share on WhatsApp", "https://wa.me/?text=I'm%20using%20Korvane%20%E2%80%94%20join%20me%3A%20http%3A%2F%2F127.0.0.1%3A8787%2Fr%2FKVN-AB23CD"],
    ["Share on Facebook", "https://www.facebook.com/sharer/sharer.php?u=http%3A%2F%2F127.0.0.1%3A8787%2Fr%2FKVN-AB23CD"],
  ])("opens %s with the link percent-encoded", async (tile, url) => {
    const opened = vi.spyOn(window, "open").mockReturnValue(null);
    await setSetting("referral.code", "KVN-AB23CD");
    await renderView();
    fireEvent.click(screen.getByRole("button", { name: tile }));
    expect(opened).toHaveBeenCalledWith(url, "_blank", "noopener,noreferrer");
  });

  it("invites in English whatever the interface language", async () => {
    const opened = vi.spyOn(window, "open").mockReturnValue(null);
    await setSetting("lang", "vi");
    await setSetting("referral.code", "KVN-AB23CD");
    await renderView();
    fireEvent.click(screen.getAllByRole("button", { name: "Share via Email" })[0]!);
    expect(opened).toHaveBeenCalledWith(
      "mailto:?subject=An%20invite%20to%20try%20Korvane&body=I'm%20using%20Korvane%20%E2%80%94%20join%20me%3A%0Ahttp%3A%2F%2F127.0.0.1%3A8787%2Fr%2FKVN-AB23CD",
      "_blank",
      "noopener,noreferrer",
    );
  });

  it("adds an invite only with a name, to the front, and keeps it", async () => {
    await renderView();
    const add = screen.getByRole("button", { name: "Add invite" }) as HTMLButtonElement;
    const name = screen.getByRole("textbox", { name: "Invitee name" });
    const email = screen.getByRole("textbox", { name: "Invitee email" });
    fireEvent.change(email, { target: { value: "lan@example.com" } });
    fireEvent.change(name, { target: { value: "   " } });
    expect(add.disabled).toBe(true);
    expect(screen.getByText("No invites yet — add your first friend above.")).toBeTruthy();

    fireEvent.change(name, { target: { value: "  Lan Anh " } });
    fireEvent.click(add);
    fireEvent.change(name, { target: { value: "Bảo" } });
    fireEvent.click(add);
    expect(rows().map((row) => row.querySelector("strong")?.textContent)).toEqual(["Bảo", "Lan Anh"]);
    expect((name as HTMLInputElement).value).toBe("");
    expect((email as HTMLInputElement).value).toBe("");
    expect(within(rows()[1]!).getByText("lan@example.com")).toBeTruthy();
    expect(within(rows()[0]!).getByText("—", { selector: ".kit-muted" })).toBeTruthy();
    expect(figure("invited")).toBe("2");
    await waitFor(async () =>
      expect((await loadValue<Invite[]>("referral.invites", [])).map((invite) => [invite.name, invite.email, invite.status])).toEqual([
        ["Bảo", "", "waiting"],
        ["Lan Anh", "lan@example.com", "waiting"],
      ]),
    );
  });

  it("keeps an e-mail that is no address as typed: the field is optional free text and the engine's own check would stop the form in English", async () => {
    await renderView();
    fireEvent.change(screen.getByRole("textbox", { name: "Invitee name" }), { target: { value: "Lan" } });
    fireEvent.change(screen.getByRole("textbox", { name: "Invitee email" }), { target: { value: "lan at shop" } });
    fireEvent.click(screen.getByRole("button", { name: "Add invite" }));
    expect(rows().map((row) => row.querySelector("strong")?.textContent)).toEqual(["Lan"]);
    await waitFor(async () =>
      expect((await loadValue<Invite[]>("referral.invites", [])).map((invite) => [invite.name, invite.email])).toEqual([["Lan", "lan at shop"]]),
    );
  });

  it("cycles a status round to waiting, with the reward only while activated, and removes an invite", async () => {
    await renderView();
    fireEvent.change(screen.getByRole("textbox", { name: "Invitee name" }), { target: { value: "Minh" } });
    fireEvent.click(screen.getByRole("button", { name: "Add invite" }));
    const status = () => rows()[0]!.querySelector<HTMLButtonElement>("[data-status]")!;
    const reward = () => rows()[0]!.querySelectorAll("td")[2]!.textContent;
    const seen: (string | undefined)[][] = [];
    for (let click = 0; click < 4; click++) {
      seen.push([status().textContent ?? "", reward(), figure("reward")]);
      if (click < 3) fireEvent.click(status());
    }
    expect(seen).toEqual([
      ["Waiting", "—", "0"],
      ["Registered", "+2,000", "2,000"],
      ["Trialed", "+2,000", "2,000"],
      ["Waiting", "—", "0"],
    ]);
    fireEvent.click(screen.getByRole("button", { name: "Remove invite for Minh" }));
    expect(rows()).toHaveLength(0);
  });

  it("with five registered friends reaches the first tier and lists six rewards", async () => {
    const five: Invite[] = [0, 1, 2, 3, 4].map((index) => ({
      id: `inv_${index}`,
      name: `Friend ${index + 1}`,
      email: "",
      status: "registered",
      createdAt: Date.UTC(2026, 7, 20 + index, 8),
    }));
    await saveValue("referral.invites", five.reverse());
    await renderView();
    await waitFor(() => expect(figure("activated")).toBe("5"));
    expect(figure("reward")).toBe("10,000");
    expect(screen.getByTestId("tier-line").textContent).toBe("5 friends activated so far · 5 more friends to reach the Invite 10 tier");
    expect(Array.from(document.querySelectorAll("[data-node]")).map((node) => (node as HTMLElement).dataset.reached)).toEqual(["true", "true", "false", "false"]);
    const history = Array.from(document.querySelectorAll<HTMLElement>(".referral-history__entry"));
    expect(history.map((entry) => entry.dataset.kind)).toEqual(["friend", "tier", "friend", "friend", "friend", "friend"]);
    expect(history[0]!.textContent).toMatch(/^From Friend 5 — registered/);
    expect(history[1]!.textContent).toMatch(/^Invite 5 tier reward — tier milestone.*\+10,000$/);
    expect(within(screen.getByTestId("leaderboard-you")).getByText("5")).toBeTruthy();
  });

  it("in Vietnamese ends the tier line on the tier's name and dates rewards as in English", async () => {
    await setSetting("lang", "vi");
    const friend: Invite = { id: "inv_1", name: "Lan", email: "", status: "trial", createdAt: new Date(2026, 7, 26, 14, 5).getTime() };
    await saveValue("referral.invites", [friend]);
    await renderView();
    await waitFor(() => expect(figure("activated")).toBe("1"));
    expect(screen.getByTestId("tier-line").textContent).toBe("1 bạn bè đã kích hoạt · 4 bạn nữa là đạt hạng Mời 5");
    expect(document.querySelector(".referral-history__time")?.textContent).toBe("Aug 26, 2026 · 14:05");
  });

  it("shows the top tier with twenty activated friends", async () => {
    const twenty: Invite[] = Array.from({ length: 20 }, (_, index) => ({
      id: `inv_${index}`,
      name: `F${index}`,
      email: "",
      status: index % 2 === 0 ? "trial" : "registered",
      createdAt: index,
    }));
    await saveValue("referral.invites", twenty);
    await renderView();
    await waitFor(() => expect(screen.getByTestId("tier-line").textContent).toBe("20 friends activated so far · Top tier reached"));
    expect(screen.getByRole("progressbar").getAttribute("aria-valuenow")).toBe("100");
  });

  it("while the data is locked shows the notice, makes no code it could not keep, and keeps no invite", async () => {
    const bridge = new FakeBridge();
    withLockedHost(bridge);
    setHostBridgeForTests(bridge);
    resetEncryptedStateCache();
    const toasts: unknown[] = [];
    const onToast = (event: Event) => toasts.push((event as CustomEvent<unknown>).detail);
    window.addEventListener("korvane:toast", onToast);
    try {
      renderInShell(<ReferralView />, "referral");
      await waitFor(() => expect(screen.getByTestId("locked-notice")).toBeTruthy());
      await act(() => new Promise((done) => setTimeout(done, 50)));
      expect(link()).toBe("Creating link…");
      expect((screen.getByRole("button", { name: "Copy" }) as HTMLButtonElement).disabled).toBe(true);
      fireEvent.change(screen.getByRole("textbox", { name: "Invitee name" }), { target: { value: "Lan" } });
      fireEvent.click(screen.getByRole("button", { name: "Add invite" }));
      expect(rows()).toHaveLength(0);
      expect(toasts).toHaveLength(1);
    } finally {
      window.removeEventListener("korvane:toast", onToast);
      setHostBridgeForTests(undefined);
      resetEncryptedStateCache();
    }
  });
});
