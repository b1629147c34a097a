import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { getSetting, setSetting } from "../../data/settings";
import { setHostBridgeForTests } from "../../platform/host";
import { Rail } from "../../shell/rail/Rail";
import { renderInShell } from "../../shell/testSupport";
import { FakeService } from "../../test/fakeService";
import { TokenWalletContext } from "../../wallet/tokenWallet";
import { ACTIVITY_LOG_KEY } from "./model/activityLog";
import { settingDefaults } from "./model/defaults";
import { settingsDictionary } from "./dictionary";
import { reloadPage } from "./model/reloadPage";
import { SettingsView } from "./SettingsView";
import { FakeDesktop } from "./test/fakeDesktop";
import { activityLabels, renderSettings, row, settle, useSettingsTestRun, wallet } from "./test/renderSettings";

vi.mock("./model/reloadPage", () => ({ RELOAD_DELAY_MS: 20, reloadPage: vi.fn() }));

useSettingsTestRun();
beforeEach(() => vi.mocked(reloadPage).mockClear());

const switchOf = (key: string) => within(row(key)).getByRole("switch") as HTMLButtonElement;
const storedLog = () => JSON.parse(localStorage.getItem(`korvane:${ACTIVITY_LOG_KEY}`) ?? "[]") as Array<{ label: string }>;

describe("the page", () => {
  it("shows the groups in order", async () => {
    await renderSettings();
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Settings");
    expect(Array.from(document.querySelectorAll(".settings-section__title")).map((h) => h.textContent)).toEqual([
      "Account",
      "Tokens & billing",
      "Security",
      "Sync with your computer",
      "File storage",
      "Backup & restore",
      "Clear cache",
      "Notifications",
      "Appearance",
      "Language",
      "Privacy & data",
      "AI activity",
      "About",
    ]);
  });

  it.each([
    ["the balance", {}, "12,345 tokens"],
    ["loading", { loading: true }, "Loading…"],
    ["offline", { offline: true, loading: true }, "Can't reach the token server"],
  ])("shows the wallet: %s", async (_case, fields, shown) => {
    await renderSettings(undefined, wallet(fields));
    expect(screen.getByTestId("token-balance").textContent).toBe(shown);
  });

  it("shows every text in Vietnamese when the language is Vietnamese", async () => {
    await setSetting("lang", "vi");
    await renderSettings();
    await waitFor(() => expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Cài đặt"));
    expect(row("privacy.saveChatHistory").textContent).toContain("Lưu lịch sử trò chuyện AI trên máy này");
    expect(within(row("lang")).getByRole("radio", { name: "Tiếng Việt" }).getAttribute("aria-checked")).toBe("true");
  });
});

describe("switches and choices", () => {
  it("flip on click, store the value and log the change by its label", async () => {
    await renderSettings();
    expect(switchOf("notify.aiDone").getAttribute("aria-checked")).toBe("true");
    fireEvent.click(switchOf("notify.aiDone"));
    expect(switchOf("notify.aiDone").getAttribute("aria-checked")).toBe("false");
    await waitFor(async () => expect(await getSetting("notify.aiDone", null)).toBe(false));
    await waitFor(() => expect(storedLog()[0].label).toBe('Changed "AI task done" → off'));
  });

  it("read the stored value, and show the tray switch off when nothing is stored", async () => {
    await setSetting("notify.appUpdate", true);
    await renderSettings();
    expect(switchOf("notify.appUpdate").getAttribute("aria-checked")).toBe("true");
    expect(switchOf("ui.trayOnClose").getAttribute("aria-checked")).toBe("false");
  });

  it("store a choice and log it by the setting's key and the option's label", async () => {
    const heard: string[] = [];
    const listen = (event: Event) => heard.push((event as CustomEvent<{ key: string }>).detail.key);
    window.addEventListener("korvane:setting", listen);
    await renderSettings();
    fireEvent.click(within(row("theme")).getByRole("radio", { name: "Light" }));
    expect(within(row("theme")).getByRole("radio", { name: "Light" }).getAttribute("aria-checked")).toBe("true");
    await waitFor(async () => expect(await getSetting("theme", null)).toBe("light"));
    window.removeEventListener("korvane:setting", listen);
    expect(heard).toContain("theme");
    await waitFor(() => expect(storedLog()[0].label).toBe('Changed "theme" → Light'));
  });

  it.each(["security.appLock", "sync.auto", "privacy.diagnostics"])(
    "marked soon (%s) are drawn off, ignore clicks and cannot take the focus",
    async (key) => {
      await renderSettings();
      const toggle = switchOf(key);
      const before = toggle.getAttribute("aria-checked");
      expect(before).toBe("false");
      expect(toggle.classList.contains("on")).toBe(false);
      expect(toggle.disabled).toBe(true);
      toggle.focus();
      expect(document.activeElement).not.toBe(toggle);
      fireEvent.click(toggle);
      fireEvent.keyDown(toggle, { key: "Enter" });
      expect(toggle.getAttribute("aria-checked")).toBe(before);
      expect(row(key).textContent).toContain("Coming soon");
      await settle();
      expect(localStorage.getItem(`korvane:setting.${key}`)).toBeNull();
    },
  );
});

describe("chat history switch", () => {
  const seedChats = () => {
    localStorage.setItem("korvane:chat.threads", JSON.stringify([{ id: "c_1", title: "Q3 plan" }]));
    localStorage.setItem("korvane:setting.chat.drafts", JSON.stringify({ c_1: { input: "hi", attached: [] } }));
  };

  it("offers to delete stored chats when turned off; Keep history only closes", async () => {
    seedChats();
    await renderSettings();
    fireEvent.click(switchOf("privacy.saveChatHistory"));
    const dialog = screen.getByRole("dialog", { name: "Also delete saved chat history?" });
    expect(dialog.textContent).toContain("Saving is now off, so new conversations won't be written to disk.");
    fireEvent.click(within(dialog).getByRole("button", { name: "Keep history" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    await settle();
    expect(JSON.parse(localStorage.getItem("korvane:chat.threads") ?? "null")).toHaveLength(1);
    expect(await getSetting("privacy.saveChatHistory", null)).toBe(false);
  });

  it("deletes stored chats and drafts on Delete history, and asks nothing when turned on", async () => {
    seedChats();
    await renderSettings();
    fireEvent.click(switchOf("privacy.saveChatHistory"));
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Delete history" }));
    expect((await within(row("privacy.saveChatHistory")).findByRole("status")).textContent).toBe(
      "Chat history on this device was deleted.",
    );
    expect(JSON.parse(localStorage.getItem("korvane:chat.threads") ?? "null")).toEqual([]);
    expect(await getSetting("chat.drafts", null)).toEqual({});
    await waitFor(() =>
      expect(storedLog().map((entry) => entry.label)).toEqual([
        "Deleted chat history stored on this device",
        'Changed "Save AI conversation history on this device" → off',
      ]),
    );
    fireEvent.click(switchOf("privacy.saveChatHistory"));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(switchOf("privacy.saveChatHistory").getAttribute("aria-checked")).toBe("true");
  });

  it("asks and answers in Vietnamese when the language is Vietnamese", async () => {
    seedChats();
    await setSetting("lang", "vi");
    await renderSettings();
    await waitFor(() => expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Cài đặt"));
    fireEvent.click(switchOf("privacy.saveChatHistory"));
    const dialog = screen.getByRole("dialog", { name: "Xóa luôn lịch sử trò chuyện đã lưu?" });
    expect(within(dialog).getByRole("button", { name: "Giữ lịch sử" })).toBeTruthy();
    fireEvent.click(within(dialog).getByRole("button", { name: "Xóa lịch sử" }));
    expect((await within(row("privacy.saveChatHistory")).findByRole("status")).textContent).toBe(
      "Đã xóa lịch sử trò chuyện trên máy này.",
    );
  });
});

describe("cache row", () => {
  it("counts the log, clears it after confirmation and says what went", async () => {
    // Three entries whose JSON text is exactly 1500 characters long.
    const entries = [0, 1, 2].map((index) => ({ id: `act_${index}`, at: index, label: "" }));
    const padding = 1500 - JSON.stringify(entries).length;
    entries[0].label = "x".repeat(padding);
    expect(JSON.stringify(entries)).toHaveLength(1500);
    localStorage.setItem(`korvane:${ACTIVITY_LOG_KEY}`, JSON.stringify(entries));
    await renderSettings();
    const clear = within(row("cache")).getByRole("button", { name: "Clear now (3 items · ~1.5 KB)" });
    fireEvent.click(clear);
    const dialog = screen.getByRole("dialog", { name: "Clear cache?" });
    expect(dialog.textContent).toContain(
      "This will delete 3 activity-log items (~1.5 KB). It won't affect your files, profile, or work data.",
    );
    fireEvent.click(within(dialog).getByRole("button", { name: "Clear now" }));
    expect((await within(row("cache")).findByRole("status")).textContent).toBe("Cleared 3 items · ~1.5 KB");
    expect(storedLog()).toEqual([]);
    const nothing = within(row("cache")).getByRole("button", { name: "Nothing to clear" }) as HTMLButtonElement;
    expect(nothing.disabled).toBe(true);
  });

  it("re-counts when something is logged", async () => {
    await renderSettings();
    fireEvent.click(switchOf("notify.dnd"));
    await within(row("cache")).findByRole("button", { name: /^Clear now \(1 items · ~\d+ B\)$/ });
  });
});

describe("folders", () => {
  it("refuses a sync folder that is already listed", async () => {
    const desktop = new FakeDesktop({ "sync.folders": ["/home/ana/Docs"] });
    await renderSettings(desktop);
    desktop.dialogAnswers.push("/home/ana/Docs", "/home/ana/Photos");
    fireEvent.click(within(row("sync.folders")).getByRole("button", { name: "Add folder…" }));
    expect((await within(row("sync.folders")).findByRole("alert")).textContent).toBe("Folder is already in the list.");
    expect(desktop.plain.get("sync.folders")).toEqual(["/home/ana/Docs"]);
    fireEvent.click(within(row("sync.folders")).getByRole("button", { name: "Add folder…" }));
    await waitFor(() => expect(desktop.plain.get("sync.folders")).toEqual(["/home/ana/Docs", "/home/ana/Photos"]));
    fireEvent.click(within(row("sync.folders")).getByRole("button", { name: "Remove /home/ana/Docs" }));
    await waitFor(() => expect(desktop.plain.get("sync.folders")).toEqual(["/home/ana/Photos"]));
    await waitFor(() =>
      expect(activityLabels(desktop.persisted()).slice(0, 2)).toEqual([
        "Removed sync folder → /home/ana/Docs",
        "Added sync folder → /home/ana/Photos",
      ]),
    );
  });

  it("remembers a storage folder for the Files view", async () => {
    const desktop = new FakeDesktop({ "setting.storage.root": "/old" });
    await renderSettings(desktop);
    expect(screen.getByTestId("storage-folder").textContent).toBe("/old");
    desktop.dialogAnswers.push("/home/ana/Work");
    fireEvent.click(within(row("storage.folder")).getByRole("button", { name: "Change…" }));
    expect((await within(row("storage.folder")).findByRole("status")).textContent).toBe(
      "Saved — this folder is remembered next time you open the app.",
    );
    expect(desktop.plain.get("setting.files.root")).toBe("/home/ana/Work");
    expect(desktop.plain.get("setting.storage.root")).toBe("/home/ana/Work");
  });
});

describe("profile", () => {
  it("keeps a local profile trimmed while signed out", async () => {
    await renderSettings();
    const profileRow = row("profile");
    expect(profileRow.textContent).toContain("No account");
    fireEvent.change(within(profileRow).getByLabelText("Your name"), { target: { value: "  Lê Văn C " } });
    fireEvent.change(within(profileRow).getByLabelText("you@example.com"), { target: { value: " c@shop.vn " } });
    fireEvent.click(within(profileRow).getByRole("button", { name: "Save" }));
    expect((await within(profileRow).findByRole("status")).textContent).toBe("Local profile saved.");
    expect(await getSetting("profile", null)).toEqual({ name: "Lê Văn C", email: "c@shop.vn" });
  });

  it("puts the saved name's initials on the rail's avatar, signed out and signed in", async () => {
    setHostBridgeForTests(undefined);
    const shown = renderInShell(
      <TokenWalletContext value={wallet()}>
        <Rail />
        <SettingsView />
      </TokenWalletContext>,
      "settings",
    );
    await settle();
    const avatar = () => document.querySelector(".avrow .avatar")?.textContent;
    const saveName = async (name: string) => {
      fireEvent.change(within(row("profile")).getByLabelText("Your name"), { target: { value: name } });
      fireEvent.click(within(row("profile")).getByRole("button", { name: "Save" }));
      await settle();
    };
    expect(avatar()).toBe("KV");
    await saveName("Lê Văn C");
    await waitFor(() => expect(avatar()).toBe("LC"));

    // Signed in, the name is the account's display name.
    let displayName = "";
    const service = new FakeService().install();
    service.route("GET /account/me", () => ({ body: { id: "u1", email: "an@shop.vn", displayName } }));
    service.route("PATCH /account/me", (request) => {
      displayName = (request.body as { displayName: string }).displayName;
      return { body: {} };
    });
    await act(async () => {
      await setSetting("auth.jwt", "tok");
      await setSetting("auth.user", { id: "u1", email: "an@shop.vn" });
    });
    await settle();
    expect(avatar()).toBe("LC");
    await saveName("Mai Anh Vu");
    expect((await within(row("profile")).findByRole("status")).textContent).toBe("Saved to your account.");
    await waitFor(() => expect(avatar()).toBe("MV"));
    expect(document.querySelector(".avrow")?.getAttribute("title")).toBe("Mai Anh Vu · an@shop.vn — Open Settings");
    shown.unmount();
    vi.unstubAllGlobals();
  });
});

describe("words of this desktop", () => {
  it.each([
    ["en", "Korvane is a local-first workspace for small businesses, made for Linux."],
    ["vi", "Korvane là không gian làm việc ưu tiên cục bộ cho doanh nghiệp nhỏ, dành cho Linux."],
  ])("About names the system it runs on (%s)", async (lang, line) => {
    await setSetting("lang", lang);
    await renderSettings();
    const about = document.querySelector(".settings-about");
    expect(Array.from(about?.querySelectorAll(".settings-row__desc") ?? []).map((p) => p.textContent)).toContain(line);
  });

  it.each(["en", "vi"] as const)("no %s text names another system's tools", (lang) => {
    const otherSystems = /\b(Finder|FileVault|macOS|Mac|Windows|Explorer|BitLocker|iCloud)\b/;
    expect(Object.entries(settingsDictionary[lang]).filter(([, text]) => otherSystems.test(text))).toEqual([]);
  });

  it("the encryption notice speaks of disk encryption in both languages", () => {
    expect(settingsDictionary.en["settings.enc.confirm.notprotect.b"]).toContain("disk encryption already covers that");
    expect(settingsDictionary.vi["settings.enc.confirm.notprotect.b"]).toContain("mã hoá ổ đĩa đã lo phần đó");
  });
});

describe("reset", () => {
  it("writes every default, empties the lists and reloads, leaving work data alone", async () => {
    const desktop = new FakeDesktop({
      "setting.theme": "light",
      "setting.lang": "vi",
      "setting.auth.jwt": "",
      "chat.threads": [{ id: "c_1" }],
      "crm.contacts": [{ name: "kept" }],
      "sync.folders": ["/a"],
    });
    await renderSettings(desktop);
    fireEvent.click(within(row("reset")).getByRole("button", { name: "Đặt lại…" }));
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Đặt lại" }));
    await waitFor(() => expect(reloadPage).toHaveBeenCalledTimes(1));
    const stored = desktop.persisted();
    for (const [key, value] of settingDefaults) expect(stored[`setting.${key}`], key).toEqual(value);
    expect(settingDefaults).toHaveLength(23);
    expect(stored["sync.folders"]).toEqual([]);
    expect(stored["settings.cache.log"]).toEqual([]);
    expect(stored["chat.threads"]).toEqual([{ id: "c_1" }]);
    expect(stored["crm.contacts"]).toEqual([{ name: "kept" }]);
    expect(desktop.bridge.names().filter((name) => name.startsWith("keychain_") && name !== "keychain_get")).toEqual([]);
  });
});

describe("account", () => {
  it("invites to sign in while signed out", async () => {
    await renderSettings();
    const heard = vi.fn();
    window.addEventListener("korvane:signin", heard);
    fireEvent.click(within(row("account")).getByRole("button", { name: "Sign in" }));
    window.removeEventListener("korvane:signin", heard);
    expect(heard).toHaveBeenCalledTimes(1);
  });

  it("asks the service for the account once while the page stays open", async () => {
    await setSetting("auth.user", { id: "u1", email: "an@shop.vn" });
    await setSetting("auth.jwt", "tok");
    const service = new FakeService().install();
    service.route("GET /account/me", { body: { id: "u1", email: "an@shop.vn", displayName: "An" } });
    await renderSettings();
    await waitFor(() => expect((within(row("profile")).getByLabelText("Your name") as HTMLInputElement).value).toBe("An"));
    await act(() => new Promise((done) => setTimeout(done, 100)));
    expect(service.requestsTo("GET /account/me")).toHaveLength(1);
    vi.unstubAllGlobals();
  });

  it("signs out a cached account locally", async () => {
    await setSetting("auth.user", { id: "u1", email: "an@shop.vn" });
    await setSetting("auth.jwt", "tok");
    vi.stubGlobal("fetch", vi.fn(async () => new Response("{}", { status: 500 })));
    await renderSettings();
    expect(within(row("account")).getByText("Signed in as an@shop.vn")).toBeTruthy();
    fireEvent.click(within(row("account")).getByRole("button", { name: "Sign out" }));
    await within(row("account")).findByRole("button", { name: "Sign in" });
    expect(await getSetting("auth.jwt", null)).toBe("");
    vi.unstubAllGlobals();
  });
});
