import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { getSetting } from "../data/settings";
import { renderInShell, useCleanShellTests } from "../shell/testSupport";
import { FakeService } from "../test/fakeService";
import { SignInDialog } from "./SignInDialog";

useCleanShellTests();

let service: FakeService;
const settingKeys: string[] = [];
const recordSetting = (event: Event) => settingKeys.push((event as CustomEvent<{ key: string }>).detail.key);

beforeEach(() => {
  settingKeys.length = 0;
  window.addEventListener("korvane:setting", recordSetting);
  service = new FakeService().install();
});
afterEach(() => {
  window.removeEventListener("korvane:setting", recordSetting);
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

function openDialog() {
  act(() => {
    window.dispatchEvent(new Event("korvane:signin"));
  });
}

const emailField = () => screen.getByPlaceholderText("you@example.com");
const codeField = () => screen.getByPlaceholderText("123456");
const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;

async function toCodeStep(address = " ana@shop.vn ") {
  service.route("POST /auth/otp/request", { body: {} });
  fireEvent.change(emailField(), { target: { value: address } });
  fireEvent.click(button("Send code"));
  await screen.findByPlaceholderText("123456");
}

describe("sign-in dialog", () => {
  it("stays hidden until korvane:signin", () => {
    renderInShell(<SignInDialog />);
    expect(screen.queryByRole("dialog")).toBeNull();
    openDialog();
    expect(screen.getByRole("dialog")).toBeTruthy();
    expect(screen.getByText("Sign in / Create account")).toBeTruthy();
  });

  it("a request made while held waits and opens once the dialog is let go; a closed one stays closed", () => {
    // Outside the language provider, so that the same tree can be rendered again with another prop.
    const shown = render(<SignInDialog held />);
    openDialog();
    expect(screen.queryByRole("dialog")).toBeNull();
    shown.rerender(<SignInDialog />);
    expect(screen.getByRole("dialog")).toBeTruthy();
    fireEvent.click(button("Close"));
    shown.rerender(<SignInDialog held />);
    shown.rerender(<SignInDialog />);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("enables sending only for a valid address", () => {
    renderInShell(<SignInDialog />);
    openDialog();
    expect(button("Send code").disabled).toBe(true);
    fireEvent.change(emailField(), { target: { value: "ana@shop" } });
    expect(button("Send code").disabled).toBe(true);
    fireEvent.change(emailField(), { target: { value: "ana@shop.vn" } });
    expect(button("Send code").disabled).toBe(false);
  });

  it.each([
    [429, "Too many code requests — wait up to 10 minutes and try again."],
    [500, "Couldn't send the code (500)."],
  ])("shows the code request's failure for status %i", async (status, message) => {
    service.route("POST /auth/otp/request", { status, body: {} });
    renderInShell(<SignInDialog />);
    openDialog();
    fireEvent.change(emailField(), { target: { value: "ana@shop.vn" } });
    fireEvent.keyDown(emailField(), { key: "Enter" });
    expect((await screen.findByRole("alert")).textContent).toBe(message);
    expect(service.requestsTo("POST /auth/otp/request")).toHaveLength(1);
  });

  it("sends the trimmed address, keeps only six digits and signs in", async () => {
    renderInShell(<SignInDialog />);
    openDialog();
    await toCodeStep();
    expect(service.requestsTo("POST /auth/otp/request")[0]?.body).toEqual({ email: "ana@shop.vn" });
    expect(screen.getByText("ana@shop.vn").tagName).toBe("B");
    fireEvent.change(codeField(), { target: { value: "12a" } });
    expect((codeField() as HTMLInputElement).value).toBe("12");
    expect(button("Verify & sign in").disabled).toBe(true);
    fireEvent.change(codeField(), { target: { value: "1234567" } });
    expect((codeField() as HTMLInputElement).value).toBe("123456");
    service
      .route("POST /auth/otp/verify", { body: { access_token: "tok", user: { id: "u1", email: "ana@shop.vn" } } })
      .route("GET /account/me", { body: { id: "u1", email: "ana@shop.vn" } });
    vi.useFakeTimers({ shouldAdvanceTime: true });
    fireEvent.click(button("Verify & sign in"));
    await screen.findByText("Signed in — welcome!");
    expect(service.requestsTo("POST /auth/otp/verify")[0]?.body).toEqual({ email: "ana@shop.vn", code: "123456" });
    expect(await getSetting("auth.jwt", "")).toBe("tok");
    expect(settingKeys).toContain("auth.jwt");
    await act(async () => {
      await vi.advanceTimersByTimeAsync(900);
    });
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("shows a wrong code's message and stays on the code step", async () => {
    renderInShell(<SignInDialog />);
    openDialog();
    await toCodeStep();
    service.route("POST /auth/otp/verify", { status: 401, body: { error: "invalid_code" } });
    fireEvent.change(codeField(), { target: { value: "0000" } });
    fireEvent.keyDown(codeField(), { key: "Enter" });
    expect((await screen.findByRole("alert")).textContent).toBe("Invalid or expired code.");
    expect(codeField()).toBeTruthy();
  });

  it("reopens on the email step with the code cleared and the address kept", async () => {
    renderInShell(<SignInDialog />);
    openDialog();
    await toCodeStep("ana@shop.vn");
    fireEvent.change(codeField(), { target: { value: "1234" } });
    openDialog();
    expect((emailField() as HTMLInputElement).value).toBe("ana@shop.vn");
    await toCodeStep("ana@shop.vn");
    expect((codeField() as HTMLInputElement).value).toBe("");
  });

  it("closes on the backdrop and the close button, not on the card", () => {
    renderInShell(<SignInDialog />);
    openDialog();
    fireEvent.click(screen.getByRole("dialog"));
    expect(screen.queryByRole("dialog")).not.toBeNull();
    fireEvent.mouseDown(screen.getByTestId("signin-backdrop"));
    expect(screen.queryByRole("dialog")).toBeNull();
    openDialog();
    fireEvent.click(button("Close"));
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
