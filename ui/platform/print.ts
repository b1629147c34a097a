// Printing a standalone page through the desktop host: the page goes into a web view of the
// host's own, with scripts off and no bridge, and the platform's print dialog opens over the
// window for it.

import { invoke, isDesktop } from "./host";

export type HostPrintOutcome = "printed" | "cancelled";

/**
 * Opens the print dialog for `page` (a whole HTML document). Answers once the dialog is closed,
 * or null outside the desktop host; fails with the host's sentence.
 */
export async function printOnHost(page: string): Promise<HostPrintOutcome | null> {
  if (!isDesktop) return null;
  const answer = await invoke<unknown>("plugin:print|page", { html: page });
  return answer === "cancelled" ? "cancelled" : "printed";
}
