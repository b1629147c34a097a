// The profile fields when the user types before the stored profile or account has been read, or
// while an account refresh arrives.

import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { getSetting, setSetting } from "../../../data/settings";
import { renderInShell, useCleanShellTests } from "../../../shell/testSupport";
import { hold, release, releaseAll } from "../../../test/heldReads";
import { ProfileRow } from "./ProfileRow";

vi.mock("../../../data/settings", async (original) => {
  const real = await original<typeof import("../../../data/settings")>();
  const { heldRead } = await import("../../../test/heldReads");
  return { ...real, getSetting: <T,>(key: string, fallback: T) => heldRead(key, () => real.getSetting(key, fallback)) };
});

useCleanShellTests();
afterEach(releaseAll);

const nameField = () => screen.getByLabelText<HTMLInputElement>("Your name");
const emailField = () => screen.getByLabelText<HTMLInputElement>("you@example.com");

async function settle(): Promise<void> {
  for (let i = 0; i < 3; i++) await act(() => new Promise((done) => setTimeout(done, 0)));
}

describe("profile fields typed into while the stored values load", () => {
  it.each([
    ["signed out, before the local profile arrives", "profile", { profile: { name: "Stored Name", email: "stored@shop.vn" } }, "stored@shop.vn"],
    ["signed in, before the account arrives", "auth.user", { "auth.user": { displayName: "Account Name", email: "acct@shop.vn" } }, "acct@shop.vn"],
  ])("%s: the typed name stays, the untouched e-mail takes the stored one", async (_, key, seed, email) => {
    for (const [setting, value] of Object.entries(seed)) await setSetting(setting, value);
    hold(key);
    renderInShell(<ProfileRow />, "settings");
    await settle();
    fireEvent.change(nameField(), { target: { value: "Typed Name" } });
    await release(key);
    await settle();
    expect(nameField().value).toBe("Typed Name");
    expect(emailField().value).toBe(email);
  });

  it("an account refresh announced while the name is being edited leaves the edit alone", async () => {
    await setSetting("auth.user", { displayName: "Account Name", email: "acct@shop.vn" });
    renderInShell(<ProfileRow />, "settings");
    await settle();
    expect(nameField().value).toBe("Account Name");
    fireEvent.change(nameField(), { target: { value: "New display name" } });
    await act(() => setSetting("auth.user", { displayName: "Refreshed Name", email: "acct@shop.vn" }));
    await settle();
    expect(nameField().value).toBe("New display name");
  });

  it("without typing, the stored profile fills both fields when it arrives", async () => {
    await setSetting("profile", { name: "Stored Name", email: "stored@shop.vn" });
    hold("profile");
    renderInShell(<ProfileRow />, "settings");
    await settle();
    expect(nameField().value).toBe("");
    await release("profile");
    await settle();
    expect([nameField().value, emailField().value]).toEqual(["Stored Name", "stored@shop.vn"]);
  });
});

describe("saving the local profile", () => {
  it("stores an e-mail that is no address as typed, trimmed: the engine's own check would stop the form in English", async () => {
    renderInShell(<ProfileRow />, "settings");
    await settle();
    fireEvent.change(nameField(), { target: { value: " Anna " } });
    fireEvent.change(emailField(), { target: { value: "anna at shop" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await settle();
    expect(await getSetting("profile", {})).toEqual({ name: "Anna", email: "anna at shop" });
    expect(screen.getByText("Local profile saved.")).toBeTruthy();
  });
});
