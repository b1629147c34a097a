import { describe, expect, it } from "vitest";
import { avatarTooltip, initialsOf, placeholderInitials, profileOf } from "./profile";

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

  it.each([null, "Mai", [], { name: 5, email: null }])("treats a malformed profile %j as empty", (stored) => {
    expect(profileOf(stored)).toEqual({ name: "", email: "" });
  });
});
