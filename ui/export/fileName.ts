// File names offered in the save dialog. They come from the user's own texts (a title, a
// document code, a customer), so they are cleaned before they reach the file system.

import { fold } from "../search/fold";

/** Names the common file systems refuse, with or without an extension. */
const RESERVED = /^(con|prn|aux|nul|com[0-9¹²³]|lpt[0-9¹²³])(\.|$)/i;
/** Path separators, characters some file systems refuse, and control characters. */
const UNSAFE = /[/\\:*?"<>|\u0000-\u001f\u007f-\u009f\u200b-\u200f\u2028-\u202e\u2066-\u2069\ufeff]/g;

export const MAX_FILE_NAME_LENGTH = 120;

function cutTo(text: string, length: number): string {
  const chars = Array.from(text);
  return chars.length <= length ? text : chars.slice(0, length).join("");
}

/**
 * `name` as a safe file name: path separators, characters such as ":" "*" "?" and control or
 * direction-changing characters become "-", runs of white space become one space, leading and
 * trailing dots and spaces go, names the system reserves ("CON", "nul.txt") get a "_" in front,
 * and the name is cut to `maxLength` characters, keeping its extension. Letters of any language
 * stay ("Báo cáo tháng 5.csv" stays as it is). Nothing left gives `fallback`.
 */
export function safeFileName(name: string, fallback = "untitled", maxLength = MAX_FILE_NAME_LENGTH): string {
  let clean = name
    .normalize("NFC")
    .replace(UNSAFE, "-")
    .replace(/\s+/g, " ")
    .replace(/^[\s.]+|[\s.]+$/g, "");
  if (clean === "" || /^[-\s.]*$/.test(clean)) return fallback;
  if (RESERVED.test(clean)) clean = `_${clean}`;
  if (Array.from(clean).length > maxLength) {
    const dot = clean.lastIndexOf(".");
    const ext = dot > 0 && clean.length - dot <= 10 ? clean.slice(dot) : "";
    const stem = cutTo(clean.slice(0, clean.length - ext.length), Math.max(1, maxLength - Array.from(ext).length));
    clean = stem.replace(/[\s.]+$/, "") + ext;
  }
  return clean;
}

/**
 * Text as a lower-case ASCII slug for file names: tone and vowel marks dropped, "đ" and "Đ"
 * written "d", every run of other characters than ASCII letters and digits becoming "-", no "-"
 * at either end, cut to `maxLength`. Nothing left gives `fallback`. "Hóa đơn #12" gives
 * "hoa-don-12".
 */
export function slugify(text: string, fallback = "untitled", maxLength = 80): string {
  const slug = fold(text)
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .slice(0, Math.max(1, maxLength))
    .replace(/-+$/, "");
  return slug === "" ? fallback : slug;
}
