import { getSetting } from "../data/settings";

/** A setting read that has not answered by then counts as "claim automatically". */
export const AUTO_DAILY_READ_LIMIT_MS = 800;

/** "token.autoDaily": true unless it reads as false within the time limit. */
export async function autoDailyEnabled(): Promise<boolean> {
  const read = getSetting<unknown>("token.autoDaily", true).then(
    (value) => value !== false,
    () => true,
  );
  const late = new Promise<boolean>((resolve) => setTimeout(() => resolve(true), AUTO_DAILY_READ_LIMIT_MS));
  return Promise.race([read, late]);
}
