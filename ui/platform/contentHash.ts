// Comparing file contents through the host, which reads the files on a worker.

import { HostError, invoke, isDesktop } from "./host";

/** One file's answer from `hashFiles`: a digest to compare, or why it could not be read. */
export type FileDigest = { path: string; digest: string } | { path: string; error: string };

function fileDigests(answer: unknown): FileDigest[] {
  if (!Array.isArray(answer)) return [];
  return answer.flatMap((item: unknown): FileDigest[] => {
    if (typeof item !== "object" || item === null) return [];
    const { path, digest, error } = item as Record<string, unknown>;
    if (typeof path !== "string") return [];
    if (typeof digest === "string" && digest !== "") return [{ path, digest }];
    return [{ path, error: typeof error === "string" ? error : "Couldn't read file." }];
  });
}

/**
 * Within one call, two files get equal digests exactly when their bytes are equal. The host reads
 * a first block of each and the whole file only when another file of the call has the same size
 * and first block, so callers pass files that may be copies of each other in the same call.
 * Digests are tokens to compare, not to show. Fails with a HostError.
 */
export async function hashFiles(paths: readonly string[]): Promise<FileDigest[]> {
  if (!isDesktop) throw new HostError("desktop-only", "Comparing files only works in the desktop app.");
  return fileDigests(await invoke<unknown>("hash_files", { paths }));
}
