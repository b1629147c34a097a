// Mail accounts: presets, checks before saving, initials and the active account.

import { newId } from "../../../data/ids";
import type { MailAccount, Provider } from "./types";

export interface Preset {
  provider: Exclude<Provider, "local">;
  name: string;
  imapHost: string;
  imapPort: number;
  smtpHost: string;
  smtpPort: number;
}

export const PRESETS: readonly Preset[] = [
  { provider: "gmail", name: "Gmail", imapHost: "imap.gmail.com", imapPort: 993, smtpHost: "smtp.gmail.com", smtpPort: 465 },
  { provider: "outlook", name: "Outlook", imapHost: "outlook.office365.com", imapPort: 993, smtpHost: "smtp.office365.com", smtpPort: 587 },
  { provider: "icloud", name: "iCloud", imapHost: "imap.mail.me.com", imapPort: 993, smtpHost: "smtp.mail.me.com", smtpPort: 587 },
  { provider: "custom", name: "Custom", imapHost: "", imapPort: 993, smtpHost: "", smtpPort: 587 },
];

export const LOCAL_ACCOUNT: MailAccount = {
  id: "acct-local",
  name: "Local mailbox",
  email: "me@gmail.com",
  imapHost: "",
  imapPort: 993,
  smtpHost: "",
  smtpPort: 465,
  username: "me@gmail.com",
  provider: "local",
  createdAt: 0,
};

/** The account whose id is stored as active, else the first; none in an empty list. */
export function activeAccount(accounts: readonly MailAccount[], activeId: string): MailAccount | null {
  return accounts.find((account) => account.id === activeId) ?? accounts[0] ?? null;
}

/** Non-space characters, "@", non-space characters, ".", non-space characters, and no second "@". */
export function isValidAddress(address: string): boolean {
  return /^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(address.trim());
}

/** A port field's value: a whole number from 1 to 65535, or null. */
export function portOf(text: string): number | null {
  if (!/^\d+$/.test(text.trim())) return null;
  const port = Number(text.trim());
  return port >= 1 && port <= 65535 ? port : null;
}

/** Up to two upper-case letters for an avatar: first letters of the first two pieces of the name or address. */
export function initials(name: string, email: string): string {
  const source = (name.trim() === "" ? email : name).trim();
  const pieces = source.split(/[\s.@_-]+/).filter((piece) => piece !== "");
  if (pieces.length >= 2) return (Array.from(pieces[0])[0] + Array.from(pieces[1])[0]).toUpperCase();
  const letters = Array.from(source).slice(0, 2).join("");
  return letters === "" ? "?" : letters.toUpperCase();
}

export interface AccountForm {
  name: string;
  email: string;
  provider: Exclude<Provider, "local">;
  imapHost: string;
  imapPort: string;
  smtpHost: string;
  smtpPort: string;
  username: string;
  password: string;
}

export type AccountProblem = "invalidEmail" | "hostsRequired" | "invalidPorts";

/** The first problem of the form, in the order they are checked; null when it can be saved. */
export function accountProblem(form: AccountForm): AccountProblem | null {
  if (!isValidAddress(form.email)) return "invalidEmail";
  if (form.imapHost.trim() === "" || form.smtpHost.trim() === "") return "hostsRequired";
  if (portOf(form.imapPort) === null || portOf(form.smtpPort) === null) return "invalidPorts";
  return null;
}

/** The record the form saves (never the password). Call only when `accountProblem` is null. */
export function accountRecord(form: AccountForm, existing: MailAccount | null, now: number): MailAccount {
  const email = form.email.trim();
  return {
    id: existing?.id ?? newId("acct"),
    name: form.name.trim() === "" ? email : form.name.trim(),
    email,
    imapHost: form.imapHost.trim(),
    imapPort: portOf(form.imapPort) ?? 993,
    smtpHost: form.smtpHost.trim(),
    smtpPort: portOf(form.smtpPort) ?? 587,
    username: form.username.trim() === "" ? email : form.username.trim(),
    provider: form.provider,
    createdAt: existing?.createdAt ?? now,
  };
}

export function presetForm(provider: Preset["provider"], form: AccountForm): AccountForm {
  const preset = PRESETS.find((candidate) => candidate.provider === provider);
  if (preset === undefined || provider === "custom") return { ...form, provider };
  return { ...form, provider, imapHost: preset.imapHost, imapPort: String(preset.imapPort), smtpHost: preset.smtpHost, smtpPort: String(preset.smtpPort) };
}

export function newAccountForm(): AccountForm {
  return presetForm("gmail", { name: "", email: "", provider: "gmail", imapHost: "", imapPort: "", smtpHost: "", smtpPort: "", username: "", password: "" });
}

/** The form filled from an account; a local mailbox shows as Custom, and the password arrives later. */
export function editAccountForm(account: MailAccount): AccountForm {
  return {
    name: account.name,
    email: account.email,
    provider: account.provider === "local" ? "custom" : account.provider,
    imapHost: account.imapHost,
    imapPort: String(account.imapPort),
    smtpHost: account.smtpHost,
    smtpPort: String(account.smtpPort),
    username: account.username,
    password: "",
  };
}

/** Digits only, as a port field keeps them. */
export function digitsOnly(text: string): string {
  return text.replace(/\D/g, "");
}
