import { describe, expect, it } from "vitest";
import type { Invite, InviteStatus } from "./invites";
import { inviteInitials, newInvite, nextStatus, parseInvites, referralFigures, rewardHistory } from "./invites";

const DAY = 86_400_000;
const START = Date.UTC(2026, 7, 1, 9);

/** Invites made a day apart, the first the oldest; listed newest first, as the view keeps them. */
function invites(...statuses: InviteStatus[]): Invite[] {
  return statuses
    .map((status, index) => ({ id: `inv_${index}`, name: `Friend ${index + 1}`, email: "", status, createdAt: START + index * DAY }))
    .reverse();
}

const registered = (count: number) => invites(...Array<InviteStatus>(count).fill("registered"));

describe("figures", () => {
  it.each<[string, Invite[], object]>([
    ["none", [], { invited: 0, activated: 0, rewardTokens: 0, nextTier: 5, remaining: 5, progress: 0 }],
    ["three waiting", invites("waiting", "waiting", "waiting"), { invited: 3, activated: 0, rewardTokens: 0, nextTier: 5, remaining: 5, progress: 0 }],
    ["4 of 6 activated", invites("registered", "trial", "waiting", "trial", "registered", "waiting"), { invited: 6, activated: 4, rewardTokens: 8_000, nextTier: 5, remaining: 1, progress: 20 }],
    ["5 registered", registered(5), { invited: 5, activated: 5, rewardTokens: 10_000, nextTier: 10, remaining: 5, progress: 25 }],
    ["10 registered", registered(10), { activated: 10, rewardTokens: 20_000, nextTier: 20, remaining: 10, progress: 50 }],
    ["19 registered", registered(19), { activated: 19, nextTier: 20, remaining: 1, progress: 95 }],
    ["20 registered", registered(20), { activated: 20, rewardTokens: 40_000, nextTier: null, remaining: 0, progress: 100 }],
    ["26 registered", registered(26), { activated: 26, rewardTokens: 52_000, nextTier: null, remaining: 0, progress: 100 }],
  ])("of %s", (_case, list, figures) => {
    expect(referralFigures(list)).toMatchObject(figures);
  });
});

describe("statuses", () => {
  it("cycle waiting → registered → trial → waiting", () => {
    const seen: InviteStatus[] = ["waiting"];
    for (let step = 0; step < 3; step++) seen.push(nextStatus(seen[seen.length - 1]!));
    expect(seen).toEqual(["waiting", "registered", "trial", "waiting"]);
  });
});

describe("reward history", () => {
  it("of five registered friends: five friend entries and the tier of 5, newest first", () => {
    const history = rewardHistory(registered(5));
    expect(history.map((entry) => (entry.kind === "tier" ? `tier ${entry.tier} +${entry.amount}` : `${entry.name} +${entry.amount}`))).toEqual([
      "Friend 5 +2000",
      "tier 5 +10000",
      "Friend 4 +2000",
      "Friend 3 +2000",
      "Friend 2 +2000",
      "Friend 1 +2000",
    ]);
    expect(history[0]!.time).toBe(history[1]!.time);
  });

  it("numbers activated friends by when they were invited, not by list order, and skips waiting ones", () => {
    const list: Invite[] = [
      { id: "c", name: "  ", email: "chi@example.com", status: "trial", createdAt: START + 3 * DAY },
      { id: "w", name: "Waiting Wen", email: "", status: "waiting", createdAt: START + 4 * DAY },
      { id: "a", name: "An", email: "", status: "registered", createdAt: START },
      { id: "b", name: "", email: "", status: "registered", createdAt: START + DAY },
    ];
    expect(rewardHistory(list)).toEqual([
      { kind: "friend", name: "chi@example.com", status: "trial", amount: 2_000, time: START + 3 * DAY },
      { kind: "friend", name: null, status: "registered", amount: 2_000, time: START + DAY },
      { kind: "friend", name: "An", status: "registered", amount: 2_000, time: START },
    ]);
  });

  it("of twenty friends holds the three tier entries after their friend entries", () => {
    const tiers = rewardHistory(registered(20)).flatMap((entry, index, all) =>
      entry.kind === "tier" ? [[entry.tier, entry.amount, all[index - 1]?.kind, all[index - 1]?.time === entry.time]] : [],
    );
    expect(tiers).toEqual([
      [20, 40_000, "friend", true],
      [10, 20_000, "friend", true],
      [5, 10_000, "friend", true],
    ]);
  });
});

describe("a new invite", () => {
  it.each([
    ["  Lan Anh ", " lan@example.com ", { name: "Lan Anh", email: "lan@example.com", status: "waiting" }],
    ["Bảo", "", { name: "Bảo", email: "", status: "waiting" }],
    ["   ", "lan@example.com", null],
    ["", "", null],
  ])("from %j and %j is %j", (name, email, made) => {
    const invite = newInvite(name, email, 1_700_000_000_000);
    if (made === null) expect(invite).toBeNull();
    else {
      expect(invite).toMatchObject({ ...made, createdAt: 1_700_000_000_000 });
      expect(invite?.id).toMatch(/^inv_[0-9a-z]+$/);
    }
  });
});

describe("initials", () => {
  it.each([
    ["Nguyễn Văn An", "", "NA"],
    ["  lan  ", "", "LA"],
    ["Đức", "", "ĐỨ"],
    ["", "quang.huy@example.com", "QU"],
    ["  ", "x@example.com", "X"],
    ["", "", "?"],
    ["", "@example.com", "?"],
  ])("of %j / %j are %s", (name, email, initials) => {
    expect(inviteInitials(name, email)).toBe(initials);
  });
});

describe("the stored list", () => {
  it("keeps whole invites and drops the rest", () => {
    const good = { id: "inv_1", name: "An", email: "", status: "trial", createdAt: 1 };
    expect(parseInvites([good, { ...good, status: "gone" }, { ...good, createdAt: "1" }, null, "x"])).toEqual([good]);
    expect(parseInvites({ invites: [good] })).toEqual([]);
  });
});
