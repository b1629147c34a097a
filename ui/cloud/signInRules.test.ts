import { describe, expect, it } from "vitest";
import { canVerify, cleanCode, isValidEmail, messageOf } from "./signInRules";
import { HostError } from "../platform/host";

describe("sign-in input rules", () => {
  it.each([
    ["a@b.c", true],
    ["  ana@shop.vn  ", true],
    ["ana@shop", false],
    ["ana@@shop.vn", false],
    ["an a@shop.vn", false],
    ["@shop.vn", false],
    ["ana@.vn", false],
    ["ana@shop.", false],
    ["", false],
  ])("address %j valid: %s", (text, valid) => {
    expect(isValidEmail(text)).toBe(valid);
  });

  it.each([
    ["12ab34", "1234"],
    ["1234567", "123456"],
    ["abc", ""],
    [" 9 8 7 ", "987"],
  ])("code field %j keeps %j", (typed, kept) => {
    expect(cleanCode(typed)).toBe(kept);
  });

  it.each([
    ["123", false],
    ["1234", true],
    ["123456", true],
  ])("code %j can be verified: %s", (code, ok) => {
    expect(canVerify(code)).toBe(ok);
  });

  it.each([
    [new Error("Too many"), "Too many"],
    ["Keychain unavailable.", "fallback"],
    [new HostError("host-failed", "Keychain unavailable."), "fallback"],
    [new HostError("host-failed", "Couldn't connect to the service: Connection refused"), "fallback"],
    [new Error(""), "fallback"],
    [undefined, "fallback"],
  ])("failure %j shows %j", (failure, shown) => {
    expect(messageOf(failure, "fallback")).toBe(shown);
  });
});
