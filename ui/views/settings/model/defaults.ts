// The settings this view owns, with the values used when nothing is stored. The list is also the
// reset set, in the order the reset writes it.

import { setSetting } from "../../../data/settings";
import { saveValue } from "../../../data/workData";
import { clearActivityLog } from "./activityLog";

export const SYNC_FOLDERS_KEY = "sync.folders";

export const settingDefaults = [
  ["storage.root", ""],
  ["files.root", ""],
  ["lang", "en"],
  ["theme", "dark"],
  ["ui.fontSize", "md"],
  ["ui.reduceMotion", false],
  ["ui.trayOnClose", false],
  ["ui.railExpanded", false],
  ["apps.enabled", { files: true, chat: true }],
  ["token.autoDaily", true],
  ["token.lowBalanceThreshold", "2000"],
  ["sync.auto", true],
  ["sync.freq", "realtime"],
  ["security.appLock", false],
  ["notify.syncDone", true],
  ["notify.aiDone", true],
  ["notify.lowToken", true],
  ["notify.appUpdate", false],
  ["notify.channel", "in"],
  ["notify.dnd", false],
  ["privacy.diagnostics", false],
  ["privacy.saveChatHistory", true],
  ["profile", { name: "", email: "" }],
] as const satisfies ReadonlyArray<readonly [string, unknown]>;

export type SettingKey = (typeof settingDefaults)[number][0];

/**
 * Writes every setting back to its default (each announced), empties the sync folders and the
 * activity log. Work data, the sign-in token, the account cache and encryption are left alone.
 */
export async function resetSettings(): Promise<void> {
  for (const [key, value] of settingDefaults) {
    await setSetting(key, structuredClone(value));
  }
  await saveValue(SYNC_FOLDERS_KEY, []);
  await clearActivityLog();
}
