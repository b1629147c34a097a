import { describe, expect, it } from "vitest";
import { avatarTooltip, initialsOf, placeholderInitials, profileOf, shownProfile } from "./profile";

describe("avatar initials", () => {
  it.each([
    ["  anna  ", "AN"],
    ["Mai Anh Vu", "MV"],
    ["nguyễn   văn\tan", "NA"],
    ["Đức", "ĐỨ"],
    ["", placeholderInitials],
    ["   ", placeholderInitials],
    ["Q", "Q"],
  ])("of %j are %s", (name, initials) => {
    expect(initialsOf(name)).toBe(initials);
  });
});

describe("avatar tooltip", () => {
  it.each([
    [{ name: "Mai Anh", email: "mai@example.vn" }, "Mai Anh · mai@example.vn — Open Settings"],
    [{ name: "Mai Anh", email: "" }, "Mai Anh — Open Settings"],
    [{ name: "", email: "mai@example.vn" }, "Open Settings"],
  ])("for %j is %s", (profile, tooltip) => {
    expect(avatarTooltip(profile, "Open Settings")).toBe(tooltip);
  });

  it.each([null, "Mai", [], { name: 5, email: null }, { name: "   ", email: " " }])("treats a malformed or blank profile %j as empty", (stored) => {
    expect(profileOf(stored)).toEqual({ name: "", email: "" });
  });

  it.each([
    [{ name: "  anna  ", email: " anna@shop.vn " }, "anna · anna@shop.vn — Open Settings"],
    [{ name: "\t", email: "anna@shop.vn" }, "Open Settings"],
  ])("of a stored profile %j, spaces around its texts left out, is %s", (stored, tooltip) => {
    expect(avatarTooltip(profileOf(stored), "Open Settings")).toBe(tooltip);
  });
});

describe("profile shown for the user", () => {
  const local = { name: "Lê Văn C", email: "c@shop.vn" };
  it.each<[string, unknown, unknown, { name: string; email: string }]>([
    ["signed out: the local profile", local, null, local],
    ["signed in: the account's display name and e-mail", local, { id: "u1", email: "an@shop.vn", displayName: " Mai Anh Vu " }, { name: "Mai Anh Vu", email: "an@shop.vn" }],
    ["signed in, only a name field", local, { email: "an@shop.vn", name: "An" }, { name: "An", email: "an@shop.vn" }],
    ["signed in, display name empty: the name field", local, { email: "an@shop.vn", displayName: "", name: "An" }, { name: "An", email: "an@shop.vn" }],
    ["signed in without a name yet: the local profile", local, { id: "u1", email: "an@shop.vn" }, local],
    ["signed in, blank name, nothing local", {}, { email: "an@shop.vn", displayName: "  " }, { name: "", email: "" }],
    ["a malformed account record", local, "u1", local],
  ])("%s", (_case, stored, account, shown) => {
    expect(shownProfile(stored, account)).toEqual(shown);
  });
});
