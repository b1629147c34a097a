// Where the data lives, for the Settings view.

import { PLAIN_DATA_FILE_NAME, appDataDir } from "../platform/appData";
import { isDesktop } from "../platform/host";
import { revealInFolder } from "../platform/opener";
import { joinPath } from "../platform/paths";

/** The plain data file's path (named also while encryption is on), or a description of the place. */
export async function dataFilePathText(): Promise<string> {
  if (!isDesktop) return "Browser localStorage (dev)";
  try {
    return joinPath(await appDataDir(), PLAIN_DATA_FILE_NAME);
  } catch {
    return `${PLAIN_DATA_FILE_NAME} (app data folder)`;
  }
}

/** Shows the app data folder in the system file manager; does nothing outside the desktop host. */
export async function revealDataFolder(): Promise<void> {
  if (!isDesktop) return;
  try {
    await revealInFolder(await appDataDir());
  } catch {
    // Silent, like every opener call.
  }
}
