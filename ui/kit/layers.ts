// The open popups and dialogs, most recent last. Escape goes to the top one only, so a menu opened
// inside a dialog closes first and the dialog stays.

interface Layer {
  onEscape(): void;
}

const stack: Layer[] = [];

function onKeyDown(event: KeyboardEvent): void {
  if (event.key !== "Escape" || event.defaultPrevented) return;
  const top = stack[stack.length - 1];
  if (top === undefined) return;
  event.stopPropagation();
  event.preventDefault();
  top.onEscape();
}

/** Puts a layer on top; the returned function takes it off again (wherever it is by then). */
export function pushLayer(layer: Layer): () => void {
  if (stack.length === 0) window.addEventListener("keydown", onKeyDown, true);
  stack.push(layer);
  return () => {
    const at = stack.indexOf(layer);
    if (at >= 0) stack.splice(at, 1);
    if (stack.length === 0) window.removeEventListener("keydown", onKeyDown, true);
  };
}

/** Whether `layer` is the one Escape would reach now. */
export function isTopLayer(layer: Layer): boolean {
  return stack[stack.length - 1] === layer;
}
