// The web view's clipboard; answers whether the text got there.

/** How long a copied secret may stay on the clipboard. */
export const SECRET_CLIPBOARD_MS = 60_000;

export async function copyToClipboard(text: string): Promise<boolean> {
  try {
    if (navigator.clipboard === undefined) return false;
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}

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
