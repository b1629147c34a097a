// The shared AI action and the request log: the view shown is the one named in the log, the
// preview speaks the user's language with the wallet's balance, and a request cancelled in its
// preview ends as "not sent" in that language, with nothing spent.

import { act, cleanup, fireEvent, renderHook, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setSetting } from "../data/settings";
import { baseTables } from "../shell/dictionaries";
import type { Locale } from "../shell/dictionaryTypes";
import { LanguageContext } from "../shell/language/languageContext";
import { translate } from "../shell/language/translate";
import { NavContext } from "../shell/nav/navContext";
import type { ViewId } from "../shell/viewRegistry";
import { FakeService } from "../test/fakeService";
import type { TokenWallet } from "../wallet/tokenWallet";
import { TokenWalletContext } from "../wallet/tokenWallet";
import { PREVIEW_SETTING, forgetCachedRequestLog, loadRequestLog } from "./requestLog";
import type { AiOutcome } from "./useAiAction";
import { useAiAction } from "./useAiAction";

let service: FakeService;
const spend = vi.fn();
const CONTEXT = "File: hop-dong.txt\nContent:\nBên A thanh toán 29,000,000 ₫";

beforeEach(async () => {
  localStorage.clear();
  forgetCachedRequestLog();
  spend.mockReset();
  service = new FakeService().install();
  service.route("POST /inference", { body: { message: { content: "OK" }, usage: { total_tokens: 120 } } });
  await setSetting("auth.jwt", "tok-1");
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

function renderAction(view: ViewId | null, locale: Locale = "en") {
  const t = (key: string, fallback?: string) => translate(baseTables, locale, key, fallback);
  const nothing = () => undefined;
  const wallet: TokenWallet = { balance: 5000, claimedToday: true, loading: false, offline: false, reward: null, claimDaily: nothing, spend, refresh: nothing, clearReward: nothing };
  const nav = view === null ? null : { active: view, navigate: nothing, target: null, takeTarget: nothing };
  const wrapper = ({ children }: { children: ReactNode }) => (
    <LanguageContext value={{ locale, t }}>
      <NavContext value={nav}>
        <TokenWalletContext value={wallet}>{children}</TokenWalletContext>
      </NavContext>
    </LanguageContext>
  );
  return renderHook(() => useAiAction(), { wrapper });
}

describe("the view in the log", () => {
  it.each([
    ["the view shown", "crm", {}, "crm"],
    ["the request's own source over the view shown", "crm", { source: "email" }, "email"],
    ["nothing outside the navigation", null, {}, ""],
  ] as const)("is %s", async (_name, view, extra, logged) => {
    const { result } = renderAction(view);
    await act(async () => {
      await result.current.run({ question: "Score this lead", ...extra });
    });
    const [entry] = await loadRequestLog();
    expect(entry.view).toBe(logged);
  });
});

describe("a request cancelled in its preview", () => {
  it("shows the preview in Vietnamese with the balance after, and ends as not sent with nothing spent", async () => {
    await setSetting(PREVIEW_SETTING, true);
    const { result } = renderAction("files", "vi");
    let outcome: Promise<AiOutcome> | undefined;
    act(() => {
      outcome = result.current.run({ question: "Tóm tắt", context: CONTEXT });
    });
    const preview = await screen.findByTestId("ai-send-preview");
    expect(preview.textContent).toContain("Xem trước nội dung sẽ gửi");
    const estimate = 90 + 2 + Math.ceil(CONTEXT.length / 4);
    expect(screen.getByTestId("ai-preview-balance").textContent).toBe(`Số dư sau khi gửi: ~${(5000 - estimate).toLocaleString("en-US")} token`);
    await act(async () => {
      fireEvent.click(screen.getByTestId("ai-preview-cancel"));
      await expect(outcome).resolves.toEqual({ status: "failed", error: { code: "SERVICE", text: "Chưa gửi: yêu cầu đã bị hủy ở bước xem trước." } });
    });
    expect(service.sent).toHaveLength(0);
    expect(spend).not.toHaveBeenCalled();
  });
});
