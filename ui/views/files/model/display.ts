// How paths and times read on screen.

import { parentDir, separatorOf, trimTrailingSeparators } from "../../../platform/paths";

/** The last path component; empty for a file-system root. */
export function lastComponent(path: string): string {
  const stripped = trimTrailingSeparators(path);
  return stripped.slice(stripped.lastIndexOf(separatorOf(path)) + 1);
}

export interface Crumb {
  path: string;
  label: string;
}

const MAX_CRUMBS = 64;

/**
 * One crumb per folder from the top down to `path`, at most 64, "/" naming the root. The walk
 * stops at a path that is its own parent, or whose parent is not a prefix of it (a drive letter
 * such as "C:" has no separator left and would otherwise climb to "/").
 */
export function breadcrumbs(path: string): Crumb[] {
  const crumbs: Crumb[] = [];
  let current = path;
  while (crumbs.length < MAX_CRUMBS) {
    crumbs.push({ path: current, label: lastComponent(current) || "/" });
    const parent = parentDir(current);
    if (parent === current || !current.startsWith(parent)) break;
    current = parent;
  }
  return crumbs.reverse();
}

const two = (n: number): string => String(n).padStart(2, "0");

/** "DD/MM/YYYY, HH:MM" in local time; "—" when the time is zero or invalid. */
export function formatModified(seconds: number): string {
  if (!Number.isFinite(seconds) || seconds <= 0) return "—";
  const date = new Date(seconds * 1000);
  if (Number.isNaN(date.getTime())) return "—";
  return `${two(date.getDate())}/${two(date.getMonth() + 1)}/${date.getFullYear()}, ${two(date.getHours())}:${two(date.getMinutes())}`;
}

/** Whether `path` is `folder` itself or lies somewhere below it. */
export function isSameOrInside(path: string, folder: string): boolean {
  const base = trimTrailingSeparators(folder);
  const candidate = trimTrailingSeparators(path);
  return candidate === base || candidate.startsWith(base + separatorOf(folder));
}
