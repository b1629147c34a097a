import { describe, expect, it } from "vitest";
import type { AccountForm } from "./accounts";
import { accountProblem, accountRecord, activeAccount, editAccountForm, initials, LOCAL_ACCOUNT, newAccountForm, presetForm } from "./accounts";

const form = (fields: Partial<AccountForm>): AccountForm => ({ ...newAccountForm(), email: "lan@minhphat.vn", password: "pw", ...fields });

describe("account checks", () => {
  it.each<[Partial<AccountForm>, string | null]>([
    [{}, null],
    [{ email: "  lan@minhphat.vn  " }, null],
    [{ email: "lan@@minhphat.vn" }, "invalidEmail"],
    [{ email: "lan@mi@nhphat.vn" }, "invalidEmail"],
    [{ email: "lan@minhphat" }, "invalidEmail"],
    [{ email: "lan minh@phat.vn" }, "invalidEmail"],
    [{ email: "" }, "invalidEmail"],
    // Addresses are checked first, then hosts, then ports.
    [{ email: "bad", imapHost: "" }, "invalidEmail"],
    [{ imapHost: "  " }, "hostsRequired"],
    [{ smtpHost: "" }, "hostsRequired"],
    [{ imapHost: "", imapPort: "0" }, "hostsRequired"],
    [{ imapPort: "0" }, "invalidPorts"],
    [{ smtpPort: "70000" }, "invalidPorts"],
    [{ smtpPort: "" }, "invalidPorts"],
    [{ imapPort: "1", smtpPort: "65535" }, null],
  ])("%j → %s", (fields, problem) => {
    expect(accountProblem(form(fields))).toBe(problem);
  });

  it("an empty name and username become the address; hosts are trimmed; the password stays out", () => {
    const record = accountRecord(form({ name: " ", username: "", imapHost: " imap.x.vn ", email: " lan@x.vn " }), null, 1234);
    expect(record).toMatchObject({ name: "lan@x.vn", email: "lan@x.vn", username: "lan@x.vn", imapHost: "imap.x.vn", imapPort: 993, smtpPort: 465, provider: "gmail", createdAt: 1234 });
    expect(record.id).toMatch(/^acct_/);
    expect(JSON.stringify(record)).not.toContain("pw");
  });

  it("an edited account keeps its id and creation time", () => {
    const record = accountRecord(form({}), LOCAL_ACCOUNT, 99);
    expect(record.id).toBe("acct-local");
    expect(record.createdAt).toBe(0);
  });
});

describe("presets", () => {
  it.each([
    ["gmail", "993", "465"],
    ["outlook", "993", "587"],
    ["icloud", "993", "587"],
  ] as const)("%s fills hosts and ports", (provider, imap, smtp) => {
    const filled = presetForm(provider, form({ imapHost: "", smtpHost: "" }));
    expect(filled.imapHost).not.toBe("");
    expect(filled.smtpHost).not.toBe("");
    expect([filled.imapPort, filled.smtpPort]).toEqual([imap, smtp]);
  });

  it("custom leaves the fields as they are", () => {
    const before = form({ imapHost: "mail.me.vn", imapPort: "143" });
    expect(presetForm("custom", before)).toEqual({ ...before, provider: "custom" });
  });

  it("a local mailbox edits as Custom with its stored hosts and ports", () => {
    expect(editAccountForm(LOCAL_ACCOUNT)).toMatchObject({ provider: "custom", imapPort: "993", smtpPort: "465", password: "" });
  });
});

describe("initials and the active account", () => {
  it.each([
    ["Trần Thu Hà", "", "TT"],
    ["", "lan.nguyen@x.vn", "LN"],
    ["", "an@x.vn", "AX"],
    ["minh", "", "MI"],
    ["Q", "", "Q"],
    ["  ", "", "?"],
    ["đức-anh", "", "ĐA"],
  ])("%j / %j → %s", (name, email, expected) => {
    expect(initials(name, email)).toBe(expected);
  });

  it.each([
    ["b", "b"],
    ["missing", "a"],
    ["", "a"],
  ])("active %j → %s", (stored, expected) => {
    const accounts = [{ ...LOCAL_ACCOUNT, id: "a" }, { ...LOCAL_ACCOUNT, id: "b" }];
    expect(activeAccount(accounts, stored)?.id).toBe(expected);
  });

  it("an empty list has none", () => {
    expect(activeAccount([], "a")).toBeNull();
  });
});
