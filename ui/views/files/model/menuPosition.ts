/** The context menu is taken as this many pixels square when it is kept inside the window. */
export const MENU_SIZE = 200;
const EDGE = 8;

/** The menu opens at the pointer, moved to 8 pixels inside an edge it would cross. */
export function menuPosition(x: number, y: number, windowWidth: number, windowHeight: number): { x: number; y: number } {
  return {
    x: x + MENU_SIZE > windowWidth ? windowWidth - MENU_SIZE - EDGE : x,
    y: y + MENU_SIZE > windowHeight ? windowHeight - MENU_SIZE - EDGE : y,
  };
}
