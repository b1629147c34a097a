// Copying a secret: it does not stay on the clipboard.

import { copyToClipboard } from "../../../platform/clipboard";

export { copyToClipboard };

/** How long a copied secret may stay on the clipboard. */
export const SECRET_CLIPBOARD_MS = 60_000;

/**
 * Copies a secret (the recovery code) and takes it off the clipboard after a minute if it is
 * still there. When the clipboard cannot be read back, it is cleared anyway: something copied
 * since is easier to copy again than a leaked secret is to take back.
 */
export async function copySecretToClipboard(secret: string): Promise<boolean> {
  if (!(await copyToClipboard(secret))) return false;
  setTimeout(() => void clearIfStill(secret), SECRET_CLIPBOARD_MS);
  return true;
}

async function clearIfStill(secret: string): Promise<void> {
  const clipboard = navigator.clipboard;
  if (clipboard === undefined) return;
  let current: string | null = null;
  try {
    current = await clipboard.readText();
  } catch {
    current = null;
  }
  if (current !== null && current !== secret) return;
  try {
    await clipboard.writeText("");
  } catch {
    // Nothing more can be done from the page.
  }
}
