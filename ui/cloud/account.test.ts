import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { getSetting, setSetting } from "../data/settings";
import { FakeService } from "../test/fakeService";
import { getCachedUser, refreshAccount, requestSignInCode, updateAccount, verifySignInCode } from "./account";
import { signOut, storeAuthToken } from "./authToken";

let service: FakeService;
const settingKeys: string[] = [];
const recordSetting = (event: Event) => settingKeys.push((event as CustomEvent<{ key: string }>).detail.key);

beforeEach(() => {
  localStorage.clear();
  settingKeys.length = 0;
  window.addEventListener("korvane:setting", recordSetting);
  service = new FakeService().install();
});
afterEach(() => {
  window.removeEventListener("korvane:setting", recordSetting);
  vi.unstubAllGlobals();
});

describe("requestSignInCode", () => {
  it("posts the address as JSON", async () => {
    service.route("POST /auth/otp/request", { body: { ok: true } });
    await requestSignInCode("a@b.co");
    expect(service.sent).toEqual([
      { method: "POST", path: "/auth/otp/request", headers: { "content-type": "application/json" }, body: { email: "a@b.co" } },
    ]);
  });

  it.each([
    [429, "Too many code requests — wait up to 10 minutes and try again."],
    [500, "Couldn't send the code (500)."],
    [400, "Couldn't send the code (400)."],
  ])("status %i fails with %s", async (status, message) => {
    service.route("POST /auth/otp/request", { status, body: { error: "x" } });
    await expect(requestSignInCode("a@b.co")).rejects.toThrow(message);
  });
});

describe("verifySignInCode", () => {
  it.each([
    [401, { error: "invalid_code" }, "Invalid or expired code."],
    [500, { error: "x" }, "Sign in failed (500)."],
    [200, { user: { id: "u" } }, "Sign in failed — no token returned."],
    [200, { access_token: "" }, "Sign in failed — no token returned."],
  ])("status %i with %j fails with %s and stores nothing", async (status, body, message) => {
    service.route("POST /auth/otp/verify", { status, body });
    await expect(verifySignInCode("a@b.co", "123456")).rejects.toThrow(message);
    expect(await getSetting("auth.jwt", "")).toBe("");
    expect(await getCachedUser()).toBeNull();
  });

  it("stores the token and the returned user", async () => {
    const user = { id: "u1", email: "a@b.co", displayName: "An" };
    service.route("POST /auth/otp/verify", { body: { access_token: "tok", token_type: "bearer", user } });
    await expect(verifySignInCode("a@b.co", "123456")).resolves.toEqual(user);
    expect(service.requestsTo("POST /auth/otp/verify")[0]?.body).toEqual({ email: "a@b.co", code: "123456" });
    expect(await getSetting("auth.jwt", "")).toBe("tok");
    expect(await getCachedUser()).toEqual(user);
  });

  it("without a user caches the typed address, then the account from /account/me", async () => {
    let answerMe: (answer: { body: unknown }) => void = () => undefined;
    service
      .route("POST /auth/otp/verify", { body: { access_token: "tok" } })
      .route("GET /account/me", () => new Promise((resolve) => (answerMe = resolve)));
    await expect(verifySignInCode("a@b.co", "1234")).resolves.toEqual({ id: "", email: "a@b.co" });
    expect(await getCachedUser()).toEqual({ id: "", email: "a@b.co" });
    answerMe({ body: { id: "u9", email: "a@b.co", displayName: "Ana" } });
    await vi.waitFor(async () => expect(await getCachedUser()).toEqual({ id: "u9", email: "a@b.co", displayName: "Ana" }));
    expect(service.requestsTo("GET /account/me")[0]?.headers).toEqual({ authorization: "Bearer tok" });
  });
});

describe("refreshAccount and updateAccount", () => {
  it("answer null and false when signed out, without a request", async () => {
    await expect(refreshAccount()).resolves.toBeNull();
    await expect(updateAccount({ displayName: "X" })).resolves.toBe(false);
    expect(service.sent).toEqual([]);
  });

  it("refreshAccount stores the account and announces auth.user once more", async () => {
    await setSetting("auth.jwt", "tok");
    settingKeys.length = 0;
    service.route("GET /account/me", { body: { id: "u1", email: "e@x.io" } });
    await expect(refreshAccount()).resolves.toEqual({ id: "u1", email: "e@x.io" });
    expect(settingKeys).toEqual(["auth.user", "auth.user"]);
  });

  it.each([
    ["a failing status", () => ({ status: 500, body: {} })],
    ["a network failure", () => Promise.reject(new TypeError("offline"))],
  ])("refreshAccount answers null on %s and keeps the cached account", async (_name, answer) => {
    await setSetting("auth.jwt", "tok");
    await setSetting("auth.user", { id: "u1" });
    service.route("GET /account/me", answer);
    await expect(refreshAccount()).resolves.toBeNull();
    expect(await getCachedUser()).toEqual({ id: "u1" });
  });

  it.each([
    ["a sign-out", () => signOut()],
    ["a sign-in to another account", () => storeAuthToken("other")],
  ])("refreshAccount drops an answer that arrives after %s", async (_name, change) => {
    await setSetting("auth.jwt", "tok");
    await setSetting("auth.user", { id: "u1", email: "e@x.io" });
    let answer = (_: { body: unknown }) => {};
    service.route("GET /account/me", () => new Promise((resolve) => (answer = resolve)));
    const refreshing = refreshAccount();
    await vi.waitFor(() => expect(service.requestsTo("GET /account/me")).toHaveLength(1));
    await change();
    const cachedAfterChange = await getCachedUser();
    answer({ body: { id: "u1", email: "e@x.io" } });
    await expect(refreshing).resolves.toBeNull();
    expect(await getCachedUser()).toEqual(cachedAfterChange);
  });

  it("updateAccount patches the fields and re-reads the account", async () => {
    await setSetting("auth.jwt", "tok");
    service.route("PATCH /account/me", { body: {} }).route("GET /account/me", { body: { id: "u1", displayName: "New" } });
    await expect(updateAccount({ displayName: "New" })).resolves.toBe(true);
    expect(service.requestsTo("PATCH /account/me")[0]).toMatchObject({
      headers: { "content-type": "application/json", authorization: "Bearer tok" },
      body: { displayName: "New" },
    });
    expect(await getCachedUser()).toEqual({ id: "u1", displayName: "New" });
  });

  it("updateAccount answers false on a failing status", async () => {
    await setSetting("auth.jwt", "tok");
    service.route("PATCH /account/me", { status: 400, body: {} });
    await expect(updateAccount({ displayName: "" })).resolves.toBe(false);
  });
});
