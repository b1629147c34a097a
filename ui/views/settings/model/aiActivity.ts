// What the AI activity section shows of the request log: newest first, searched, summed per view
// and per month, and written out as JSON.

import type { LoggedRequest } from "../../../cloud/requestLog";

export interface Total {
  key: string;
  requests: number;
  tokens: number;
}

/** "24/08/2026 14:05" in local time, the way records write dates. */
export function logTime(time: number): string {
  const date = new Date(time);
  const two = (n: number) => String(n).padStart(2, "0");
  return `${two(date.getDate())}/${two(date.getMonth() + 1)}/${date.getFullYear()} ${two(date.getHours())}:${two(date.getMinutes())}`;
}

/** Newest request first. */
export function newestFirst(log: readonly LoggedRequest[]): LoggedRequest[] {
  return [...log].sort((a, b) => b.time - a.time);
}

/** "2026-08" for a time in August 2026, local time. */
export function monthOf(time: number): string {
  const date = new Date(time);
  return `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, "0")}`;
}

function totalsBy(log: readonly LoggedRequest[], keyOf: (entry: LoggedRequest) => string): Map<string, Total> {
  const totals = new Map<string, Total>();
  for (const entry of log) {
    const key = keyOf(entry);
    const total = totals.get(key) ?? { key, requests: 0, tokens: 0 };
    total.requests += 1;
    total.tokens += entry.chargedTokens;
    totals.set(key, total);
  }
  return totals;
}

/** Tokens charged per view, the costliest first (equal ones by name). */
export function totalsPerView(log: readonly LoggedRequest[]): Total[] {
  return [...totalsBy(log, (entry) => entry.view).values()].sort((a, b) => b.tokens - a.tokens || a.key.localeCompare(b.key));
}

/** Tokens charged per calendar month, the latest month first. */
export function totalsPerMonth(log: readonly LoggedRequest[]): Total[] {
  return [...totalsBy(log, (entry) => monthOf(entry.time)).values()].sort((a, b) => b.key.localeCompare(a.key));
}

const haystacks = new WeakMap<LoggedRequest, string>();

/** Requests whose view, model, text or error holds every word of `query`, without case. */
export function searchLog(log: readonly LoggedRequest[], query: string, viewName: (id: string) => string): LoggedRequest[] {
  const words = query.toLocaleLowerCase().split(/\s+/).filter((word) => word !== "");
  if (words.length === 0) return [...log];
  return log.filter((entry) => {
    let haystack = haystacks.get(entry);
    if (haystack === undefined) {
      const error = entry.outcome.kind === "failed" ? entry.outcome.error : "";
      haystack = [entry.view, viewName(entry.view), entry.model, error, ...entry.messages.map((message) => message.content)].join("\n").toLocaleLowerCase();
      haystacks.set(entry, haystack);
    }
    return words.every((word) => haystack.includes(word));
  });
}

/** The log as a JSON file: each request with its time written out, oldest first. */
export function logJson(log: readonly LoggedRequest[]): string {
  const requests = [...log]
    .sort((a, b) => a.time - b.time)
    .map(({ size: _size, ...entry }) => ({ ...entry, time: new Date(entry.time).toISOString() }));
  return JSON.stringify({ format: "korvane-ai-requests", version: 1, requests }, null, 2) + "\n";
}
