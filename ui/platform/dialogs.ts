// Native open and save dialogs. Every failure, like a cancel, answers null: views treat it
// as "nothing chosen".

import type { WriteOptions } from "./files";
import { writeTextFile } from "./files";
import { invoke, isDesktop } from "./host";

export interface FileFilter {
  name: string;
  /** Extensions without the dot. */
  extensions: string[];
}

/** The open dialog answers one path, several, or null when cancelled. */
function firstPath(answer: unknown): string | null {
  if (typeof answer === "string") return answer;
  if (Array.isArray(answer) && typeof answer[0] === "string") return answer[0];
  return null;
}

export async function pickFolder(): Promise<string | null> {
  if (!isDesktop) return null;
  try {
    return firstPath(await invoke<unknown>("plugin:dialog|open", { directory: true, multiple: false }));
  } catch {
    return null;
  }
}

export async function pickFile(filters: readonly FileFilter[] = []): Promise<string | null> {
  if (!isDesktop) return null;
  try {
    return firstPath(
      await invoke<unknown>("plugin:dialog|open", { directory: false, multiple: false, filters }),
    );
  } catch {
    return null;
  }
}

/**
 * The open dialog with several files allowed: the chosen paths, [] when cancelled, or null when no
 * dialog could be shown (outside the desktop host, or the dialog failed), which a view may report.
 */
export async function pickFiles(): Promise<string[] | null> {
  if (!isDesktop) return null;
  try {
    const answer = await invoke<unknown>("plugin:dialog|open", { directory: false, multiple: true });
    if (typeof answer === "string") return [answer];
    if (Array.isArray(answer)) return answer.filter((path): path is string => typeof path === "string" && path !== "");
    return [];
  } catch {
    return null;
  }
}

/**
 * The native save dialog, offering `defaultName`. Answers the chosen path, or null when
 * cancelled, outside the desktop host, or when the dialog failed.
 */
export async function pickSavePath(defaultName: string): Promise<string | null> {
  if (!isDesktop) return null;
  try {
    const path = await invoke<unknown>("plugin:dialog|save", { defaultPath: defaultName });
    return typeof path === "string" && path !== "" ? path : null;
  } catch {
    return null;
  }
}

/**
 * Asks where to save, offering `defaultName`, and writes `content` there. Answers the chosen
 * path, or null when cancelled, outside the desktop host, or when the dialog or write failed.
 */
export async function saveTextAs(
  content: string,
  defaultName: string,
  options: WriteOptions = {},
): Promise<string | null> {
  const path = await pickSavePath(defaultName);
  if (path === null) return null;
  try {
    await writeTextFile(path, content, options);
    return path;
  } catch {
    return null;
  }
}
