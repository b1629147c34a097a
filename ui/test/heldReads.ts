// Reads of the data layer whose answers a test holds back: the value is read when the view asks
// (as the host would), but handed over only when the test releases that key. Tests use it to type,
// click or pick while a stored value is still on its way, the way a slow machine lets a user do.

import { act } from "@testing-library/react";

interface Hold {
  released: Promise<void>;
  release(): void;
}

const holds = new Map<string, Hold>();

/** Holds back every read of `key` (a work-data key, or a setting's key) until `release(key)`. */
export function hold(...keys: string[]): void {
  for (const key of keys) {
    let release = () => undefined as void;
    const released = new Promise<void>((done) => (release = done));
    holds.set(key, { released, release });
  }
}

/** Hands over the held answers of `key` and lets the view take them. */
export async function release(key: string): Promise<void> {
  const held = holds.get(key);
  if (held === undefined) throw new Error(`no read of ${key} is held`);
  holds.delete(key);
  await act(async () => {
    held.release();
    for (let i = 0; i < 3; i++) await new Promise((done) => setTimeout(done, 0));
  });
}

/** Forgets every hold (between tests). */
export function releaseAll(): void {
  for (const held of holds.values()) held.release();
  holds.clear();
}

/** Reads at once through `read`, and answers when `key` is not held or has been released. */
export async function heldRead<T>(key: string, read: () => Promise<T>): Promise<T> {
  const value = await read();
  const held = holds.get(key);
  if (held !== undefined) await held.released;
  return value;
}
