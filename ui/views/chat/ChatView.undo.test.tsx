import { fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setSetting } from "../../data/settings";
import { saveValue } from "../../data/workData";
import { renderInShell, useCleanShellTests } from "../../shell/testSupport";
import { ToastHost } from "../../shell/toast/ToastHost";
import { TokenWalletContext } from "../../wallet/tokenWallet";
import { ChatView } from "./ChatView";
import { resetFakes, settle, workspace } from "./test/fakes";
import { activeTitle, rowTitles, storedSetting, storedThreads, thread, wallet } from "./test/renderChat";
import type { ChatThread } from "./model/types";

vi.mock("../../platform/files", async (original) => ({
  ...(await original<typeof import("../../platform/files")>()),
  homeDir: vi.fn(async () => "/home/ana"),
  listDir: vi.fn(async () => [...workspace]),
}));
vi.mock("../../shell/notify", () => ({ notify: vi.fn(async () => undefined) }));

useCleanShellTests();
beforeEach(() => resetFakes());
afterEach(() => vi.restoreAllMocks());

function Screen({ chatOpen }: { chatOpen: boolean }) {
  return (
    <TokenWalletContext value={wallet()}>
      {chatOpen ? <ChatView /> : null}
      <ToastHost />
    </TokenWalletContext>
  );
}

async function open(): Promise<(chatOpen: boolean) => void> {
  const rendered = renderInShell(<Screen chatOpen />, "chat");
  await settle();
  return (chatOpen) => rendered.rerender(<Screen chatOpen={chatOpen} />);
}

const ENGLISH_QUESTION = { question: "Delete this conversation? This can't be undone.", confirmWord: "Delete" };

async function deleteRow(title: string, { question, confirmWord } = ENGLISH_QUESTION): Promise<void> {
  const row = screen.getByText(title, { selector: ".chat-row__title" }).closest("li") as HTMLElement;
  fireEvent.click(row.querySelector(".chat-row__options") as HTMLElement);
  fireEvent.click(document.querySelector("[role=menu] .kit-menu__item--danger") as HTMLElement);
  fireEvent.click(within(await screen.findByRole("dialog", { name: question })).getByRole("button", { name: confirmWord }));
  await settle();
}

// Stored in an order other than the shown one (most recent first), so a put-back that only
// sorted by time would not be caught restoring the stored place.
const stored: ChatThread[] = [
  thread("thr_b", "Beta", 2000, ["b1", "b2"]),
  thread("thr_a", "Alpha", 3000, ["a1"]),
  thread("thr_c", "Gamma", 1000, ["c1", "c2", "c3"]),
];

describe("undoing a delete", () => {
  it.each([
    ["an inactive conversation", "thr_c", "Gamma", "Alpha"],
    ["the active one, which is active again", "thr_b", "Beta", "Beta"],
  ])("puts back %s at its place with its messages", async (_, activeId, deleted, activeAfter) => {
    await saveValue("chat.threads", stored);
    await setSetting("chat.activeId", activeId === "thr_c" ? "thr_a" : activeId);
    await open();
    expect(rowTitles()).toEqual(["Alpha", "Beta", "Gamma"]);

    await deleteRow(deleted);
    expect(rowTitles()).not.toContain(deleted);
    expect((await storedThreads()).map((t) => t.id)).not.toContain(activeId);
    expect(screen.getByText("Conversation deleted")).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: `Undo deleting ${deleted}` }));
    await settle();

    expect(rowTitles()).toEqual(["Alpha", "Beta", "Gamma"]);
    expect(activeTitle()).toBe(activeAfter);
    expect(await storedThreads()).toEqual(stored);
    expect(screen.queryByText("Conversation deleted")).toBeNull();
  });

  it("after deleting the only conversation, drops the empty one started in its place", async () => {
    const only = [thread("thr_only", "Only", 1000, ["hello"])];
    await saveValue("chat.threads", only);
    await open();
    await deleteRow("Only");
    expect(rowTitles()).toEqual(["New conversation"]);

    fireEvent.click(screen.getByRole("button", { name: "Undo deleting Only" }));
    await settle();

    expect(rowTitles()).toEqual(["Only"]);
    expect(activeTitle()).toBe("Only");
    expect(await storedThreads()).toEqual(only);
    expect(await storedSetting("chat.activeId")).toBe("thr_only");
  });

  it("writes nothing while history saving is off", async () => {
    await setSetting("privacy.saveChatHistory", false);
    await saveValue("chat.threads", stored);
    await open();
    const writes = vi.spyOn(Storage.prototype, "setItem");

    await deleteRow("Beta");
    fireEvent.click(screen.getByRole("button", { name: "Undo deleting Beta" }));
    await settle();

    expect(rowTitles()).toEqual(["Alpha", "Beta", "Gamma"]);
    expect(writes.mock.calls.filter((call) => call.join(" ").includes("thr_"))).toEqual([]);
  });

  it("speaks Vietnamese and leaves with the view", async () => {
    await setSetting("lang", "vi");
    await saveValue("chat.threads", stored);
    const show = await open();
    await deleteRow("Gamma", { question: "Xóa cuộc trò chuyện này? Không thể hoàn tác.", confirmWord: "Xóa" });
    expect(screen.getByText("Đã xóa cuộc trò chuyện")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Hoàn tác xóa Gamma" }).textContent).toBe("Hoàn tác");

    show(false);
    await settle();
    expect(screen.queryByRole("button", { name: "Hoàn tác xóa Gamma" })).toBeNull();
  });
});
