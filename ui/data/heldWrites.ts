// Writes made while the back end is being switched (turning encryption on). They still go to the
// back end of their moment, and are kept here so that the switch can make them again on the new
// one: the map it moved over was copied before they came.

import type { DataBackend } from "./dataBackend";

let held: Map<string, unknown> | null = null;

/** From now on, every write is also kept here, latest value per key. */
export function startHoldingWrites(): void {
  held = new Map();
}

/** Ends the holding. */
export function stopHoldingWrites(): void {
  held = null;
}

/** The writes held so far, in the order their keys were first written; null when not holding. */
export function heldWrites(): ReadonlyMap<string, unknown> | null {
  return held;
}

/** `backend` as it is, or, while holding, one whose writes are also kept. */
export function withHeldWrites(backend: DataBackend): DataBackend {
  const holding = held;
  if (holding === null) return backend;
  return {
    locked: backend.locked,
    read: (key) => backend.read(key),
    known: (key) => backend.known(key),
    write: (key, value) => {
      holding.set(key, value);
      return backend.write(key, value);
    },
    exportMap: () => backend.exportMap(),
    restoreMap: (map) => backend.restoreMap(map),
  };
}
