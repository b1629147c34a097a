/**
 * A new record identifier: the kind prefix ("id" when none is given), an underscore, the time in
 * milliseconds in base 36 and up to six random base-36 characters. Only ever compared for equality.
 */
export function newId(prefix = ""): string {
  const kind = prefix === "" ? "id" : prefix;
  const random = Math.random().toString(36).slice(2, 8);
  return `${kind}_${Date.now().toString(36)}${random}`;
}
