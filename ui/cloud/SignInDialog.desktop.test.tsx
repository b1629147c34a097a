// The sign-in dialog inside the desktop host: the service is reached through the host's HTTP
// plug-in and the token kept in the keychain, both of which fail in the host's own sentences.

import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setHostBridgeForTests } from "../platform/host";
import { FakeBridge } from "../test/fakeBridge";
import { API_BASE } from "./config";
import { SignInDialog } from "./SignInDialog";

const settings = new Map<string, unknown>();
vi.mock("../data/settings", () => ({
  getSetting: vi.fn(async (key: string, fallback: unknown) => (settings.has(key) ? settings.get(key) : fallback)),
  setSetting: vi.fn(async (key: string, value: unknown) => {
    settings.set(key, value);
  }),
}));

let bridge: FakeBridge;
let keychain: Map<string, string>;

/** The service behind the host's HTTP plug-in: the code is sent, and "123456" signs in. */
function serviceAnswer({ url, method }: Record<string, unknown>) {
  const path = `${String(method)} ${String(url).slice(API_BASE.length)}`;
  const json = (status: number, body: unknown) => ({ status, statusText: "", headers: {}, body: JSON.stringify(body), url });
  if (path === "POST /auth/otp/request") return json(200, {});
  if (path === "POST /auth/otp/verify") return json(200, { access_token: "tok", user: { id: "u1", email: "ana@shop.vn" } });
  return json(404, { error: "not_found" });
}

beforeEach(() => {
  settings.clear();
  keychain = new Map();
  bridge = new FakeBridge()
    .handle("plugin:http|fetch", serviceAnswer)
    .handle("keychain_get", ({ key }) => keychain.get(String(key)) ?? null)
    .handle("keychain_set", ({ key, value }) => {
      keychain.set(String(key), String(value));
      return null;
    });
  setHostBridgeForTests(bridge);
});
afterEach(() => {
  cleanup();
  setHostBridgeForTests(undefined);
});

const emailField = () => screen.getByPlaceholderText("you@example.com");
const codeField = () => screen.getByPlaceholderText("123456");

function openWithAddress() {
  render(<SignInDialog />);
  act(() => {
    window.dispatchEvent(new Event("korvane:signin"));
  });
  fireEvent.change(emailField(), { target: { value: "ana@shop.vn" } });
}

describe("sign-in dialog inside the desktop host", () => {
  it("shows the step's own text when the host cannot reach the service", async () => {
    bridge.fail("plugin:http|fetch", "Couldn't connect to the service: Connection refused");
    openWithAddress();
    fireEvent.click(screen.getByRole("button", { name: "Send code" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Couldn't send the code.");
    expect(emailField()).toBeTruthy();
  });

  it("fails the verification with the code's text when the keychain refuses the token, and stays signed out", async () => {
    openWithAddress();
    fireEvent.click(screen.getByRole("button", { name: "Send code" }));
    await screen.findByPlaceholderText("123456");
    bridge.fail("keychain_set", "Keychain unavailable.");
    fireEvent.change(codeField(), { target: { value: "123456" } });
    fireEvent.click(screen.getByRole("button", { name: "Verify & sign in" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Invalid or expired code.");
    expect(screen.queryByText("Signed in — welcome!")).toBeNull();
    expect(keychain.has("jwt")).toBe(false);
    expect(settings.has("auth.user")).toBe(false);
  });

  it("signs in through the host and keeps the token in the keychain", async () => {
    openWithAddress();
    fireEvent.click(screen.getByRole("button", { name: "Send code" }));
    await screen.findByPlaceholderText("123456");
    fireEvent.change(codeField(), { target: { value: "123456" } });
    fireEvent.click(screen.getByRole("button", { name: "Verify & sign in" }));
    await screen.findByText("Signed in — welcome!");
    expect(keychain.get("jwt")).toBe("tok");
  });
});
