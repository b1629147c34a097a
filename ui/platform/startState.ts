// What the first view needs from the host, in one answer: the encryption state, then the
// decrypted map (encryption on and unlocked) or the plain data file opened with its settings.
// The bridge script asks for it before the page's own scripts run, so by the time the data layer
// wants it the answer is usually there. Each part is handed out once per run; later readings go
// to the commands themselves.

import type { EncStatus } from "./enc";
import { encStatusFrom } from "./enc";
import { hostBridge } from "./host";
import type { OpenedStore } from "./store";
import { openedStoreFrom } from "./store";

/** A value the host read, or its sentence saying why it could not. */
export type Reading<T> = { ok: true; value: T } | { ok: false; error: string };

export interface PlainStart {
  opened: OpenedStore;
  /** Every "setting." key of the plain data file with its value (full keys). */
  settings: Map<string, unknown>;
}

export interface StartState {
  encryption: Reading<EncStatus>;
  /** With encryption on and unlocked: the decrypted data map as JSON text. */
  dataMap?: Reading<string>;
  /** With encryption off: the plain data file as the store plug-in opened it. */
  store?: Reading<PlainStart>;
}

export type StartPart = "encryption" | "store";

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function failed(error: unknown): Reading<never> | undefined {
  return typeof error === "string" ? { ok: false, error } : undefined;
}

function plainStartFrom(value: unknown): PlainStart | undefined {
  if (!isRecord(value) || typeof value.rid !== "string" || !Array.isArray(value.settings)) return undefined;
  const settings = new Map<string, unknown>();
  for (const entry of value.settings) {
    if (!Array.isArray(entry) || entry.length !== 2 || typeof entry[0] !== "string") return undefined;
    settings.set(entry[0], entry[1]);
  }
  return { opened: openedStoreFrom({ ...value, rid: value.rid }), settings };
}

/** The host's answer as a StartState; null when it is not one (it is then not used at all). */
export function parseStartState(answer: unknown): StartState | null {
  if (!isRecord(answer)) return null;
  let encryption: Reading<EncStatus>;
  if ("encryption" in answer) {
    try {
      encryption = { ok: true, value: encStatusFrom(answer.encryption) };
    } catch {
      return null;
    }
  } else {
    const error = failed(answer.encryptionError);
    if (error === undefined) return null;
    encryption = error;
  }
  const state: StartState = { encryption };
  const dataMap = typeof answer.dataMap === "string" ? { ok: true as const, value: answer.dataMap } : failed(answer.dataMapError);
  if (dataMap !== undefined) state.dataMap = dataMap;
  const opened = plainStartFrom(answer.store);
  const store = opened !== undefined ? { ok: true as const, value: opened } : failed(answer.storeError);
  if (store !== undefined) state.store = store;
  return state;
}

let answer: Promise<StartState | null> | null = null;
const claimed = new Set<StartPart>();

/**
 * The start state for `part`'s first user in this run; null at once for any later one, outside
 * the desktop host, or when the host hands none over (so that the caller's own calls go out
 * without waiting a turn), and a null answer when it is not one.
 */
export function claimStartState(part: StartPart): Promise<StartState | null> | null {
  if (claimed.has(part)) return null;
  claimed.add(part);
  if (answer === null) {
    const pending = hostBridge()?.startState;
    if (pending === undefined) return null;
    answer = pending.then(parseStartState, () => null);
  }
  return answer;
}
