import { act, render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { setSetting } from "../../../data/settings";
import { useCleanShellTests } from "../../../shell/testSupport";
import type { ChatMessage } from "../model/types";
import { MessageItem } from "./MessageItem";

useCleanShellTests();

const question: ChatMessage = { id: "m_1", role: "u", time: "10:00", text: "Giá cà phê?", refs: [] };

async function userBadge() {
  const { container } = render(
    <MessageItem message={question} thread={null} text={(key) => key} sourceTag="Cloud" running={false} onRegenerate={() => undefined} />,
  );
  await act(() => new Promise((done) => setTimeout(done, 0)));
  const badge = container.querySelector(".chat-avatar--user");
  if (badge === null) throw new Error("no user badge");
  return badge;
}

describe("the user's badge on a question", () => {
  it.each<[string, unknown, unknown, string]>([
    ["the local profile's initials", { name: "Mai Anh Vu", email: "" }, undefined, "MV"],
    ["the signed-in account's initials", { name: "Mai Anh Vu", email: "" }, { id: "u1", email: "an@shop.vn", displayName: "Lê Văn C" }, "LC"],
  ])("shows %s", async (_case, profile, account, initials) => {
    await setSetting("profile", profile);
    if (account !== undefined) await setSetting("auth.user", account);
    const badge = await userBadge();
    expect(badge.textContent).toBe(initials);
    expect(badge.querySelector("svg")).toBeNull();
  });

  it("shows a person, not letters, without a name, and follows a name saved later", async () => {
    const badge = await userBadge();
    expect(badge.textContent).toBe("");
    expect(badge.querySelector("svg")).not.toBeNull();
    await act(() => setSetting("profile", { name: "anna", email: "" }));
    await act(() => new Promise((done) => setTimeout(done, 0)));
    expect(badge.textContent).toBe("AN");
  });
});
