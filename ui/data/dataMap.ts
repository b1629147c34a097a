/** The UI layer's whole persisted state: text keys to JSON values. */
export type DataMap = Record<string, unknown>;

/** Prefix under which settings live in the data map. */
export const SETTING_PREFIX = "setting.";

/** Accepts only a JSON object (not an array, not null) as a data map. */
export function parseDataMap(text: string): DataMap {
  const parsed: unknown = JSON.parse(text);
  if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) {
    throw new TypeError("The data map is not a JSON object.");
  }
  return parsed as DataMap;
}
