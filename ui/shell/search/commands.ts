// The palette's commands: go to each view, the views' own actions, theme and language, and locking
// the data when it is encrypted and open. A command matches when every typed word begins a word of its name or of its fixed English words.

import { fold, foldedWords, words } from "../../search/fold";
import type { IconName } from "../../kit/Icon";
import type { NavRequest } from "../nav/navContext";
import type { ModuleDescriptor, ViewId } from "../moduleTypes";

export type CommandEffect =
  | { type: "navigate"; view: ViewId; request?: NavRequest }
  | { type: "setting"; key: string; value: string }
  | { type: "lockData" };

export interface PaletteCommand {
  id: string;
  label: string;
  icon: IconName;
  /** Fixed words matched besides the label. */
  words: string;
  effect: CommandEffect;
}

type Translate = (key: string, fallback?: string) => string;

export function paletteCommands(
  views: readonly ModuleDescriptor[],
  t: Translate,
  current: { theme: unknown; lang: unknown; canLockData?: boolean },
): PaletteCommand[] {
  const commands: PaletteCommand[] = [];
  for (const view of views) {
    const name = t(`nav.${view.id}`, view.label);
    commands.push({
      id: `go.${view.id}`,
      label: t("search.goTo", "Go to {view}").split("{view}").join(name),
      icon: view.icon,
      words: `go open ${view.label} ${view.catalog?.searchWords ?? ""}`,
      effect: { type: "navigate", view: view.id },
    });
  }
  for (const view of views) {
    for (const command of view.commands ?? []) {
      commands.push({
        id: command.id,
        label: t(command.labelKey, command.label),
        icon: command.icon ?? view.icon,
        words: `${command.label} ${command.words ?? ""}`,
        effect: { type: "navigate", view: view.id, request: { action: command.action } },
      });
    }
  }
  const theme = current.theme === "light" || current.theme === "system" ? current.theme : "dark";
  const themes = [
    { value: "dark", key: "search.theme.dark", label: "Switch to the dark theme", icon: "moon" },
    { value: "light", key: "search.theme.light", label: "Switch to the light theme", icon: "sun" },
    { value: "system", key: "search.theme.system", label: "Follow the system theme", icon: "monitor" },
  ] as const;
  for (const option of themes) {
    if (option.value === theme) continue;
    commands.push({
      id: `theme.${option.value}`,
      label: t(option.key, option.label),
      icon: option.icon,
      words: `theme appearance ${option.label}`,
      effect: { type: "setting", key: "theme", value: option.value },
    });
  }
  const lang = current.lang === "vi" ? "vi" : "en";
  const other = lang === "vi" ? "en" : "vi";
  commands.push({
    id: `lang.${other}`,
    label: t(`search.lang.${other}`, other === "vi" ? "Switch the language to Tiếng Việt" : "Switch the language to English"),
    icon: "translate",
    words: "language ngon ngu english tieng viet vietnamese",
    effect: { type: "setting", key: "lang", value: other },
  });
  if (current.canLockData === true) {
    commands.push({
      id: "data.lock",
      label: t("search.lockData.command", "Lock the data"),
      icon: "padlock",
      words: "lock data encryption khoa du lieu",
      effect: { type: "lockData" },
    });
  }
  return commands;
}

/** The commands every typed word matches, in their own order; all of them for empty text. */
export function matchCommands(commands: readonly PaletteCommand[], text: string): PaletteCommand[] {
  const query = foldedWords(text);
  if (query.length === 0) return [...commands];
  return commands.filter((command) => {
    const own = words(fold(`${command.label} ${command.words}`));
    return query.every((word) => own.some((candidate) => candidate.startsWith(word)));
  });
}
