export type Theme = "dark" | "light" | "system";

/** Whether the operating system currently asks for a light colour scheme. */
export function systemPrefersLight(): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia("(prefers-color-scheme: light)").matches;
}

/**
 * Light palette for "light", and for "system" while the system prefers light; dark (no attribute)
 * for everything else. The class "reduce-motion" follows the reduce-motion setting.
 */
export function applyAppearance(root: HTMLElement, theme: unknown, reduceMotion: unknown, prefersLight: boolean): void {
  const light = theme === "light" || (theme === "system" && prefersLight);
  if (light) root.setAttribute("data-theme", "light");
  else root.removeAttribute("data-theme");
  root.classList.toggle("reduce-motion", reduceMotion === true);
}

const ZOOM_PERCENT: Record<string, number> = { sm: 90, md: 100, lg: 115 };

/** The page zoom of the "ui.fontSize" setting: Small 90 %, Large 115 %, anything else 100 %. */
export function zoomPercentOf(fontSize: unknown): number {
  return typeof fontSize === "string" ? (ZOOM_PERCENT[fontSize] ?? 100) : 100;
}

/** The theme after `current` in the cycle dark → light → system → dark; anything else goes to dark. */
export function nextTheme(current: unknown): Theme {
  if (current === "dark") return "light";
  if (current === "light") return "system";
  return "dark";
}
