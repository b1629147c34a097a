// Texts a view keeps with its records (a cost line, "Generation stopped.") are written in the
// language of the day they were made. Shown later, they are said again in today's language.

import type { Dictionary, Locale, TextTable } from "./dictionaryTypes";
import type { ViewText } from "./viewText";

const LOCALES: readonly Locale[] = ["en", "vi"];

function patternOf(template: string): RegExp {
  const names: string[] = [];
  const source = template
    .split(/(\{\w+\})/)
    .map((part) => {
      const name = /^\{(\w+)\}$/.exec(part)?.[1];
      if (name === undefined) return part.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
      if (names.includes(name)) return `\\k<${name}>`;
      names.push(name);
      return `(?<${name}>.+?)`;
    })
    .join("");
  return new RegExp(`^${source}$`, "u");
}

/**
 * `stored` said again with `text` when it is the text of one of `keys` in any language of the
 * dictionary ({placeholders} match anything and are carried over); any other text stays as stored.
 */
export function restate<English extends TextTable>(
  stored: string,
  keys: readonly (keyof English & string)[],
  dictionary: Dictionary<English>,
  text: ViewText<keyof English & string>,
): string {
  for (const key of keys) {
    for (const locale of LOCALES) {
      const template: string | undefined = dictionary[locale][key];
      if (template === undefined) continue;
      const match = patternOf(template).exec(stored);
      if (match !== null) return text(key, { ...match.groups });
    }
  }
  return stored;
}
