export type Locale = "en" | "vi";

/** A language table: dictionary key to text. */
export type TextTable = Readonly<Record<string, string>>;

/** The Vietnamese table of a dictionary must have exactly the keys of its English table. */
export type Translation<English extends TextTable> = { readonly [Key in keyof English]: string };

export interface Dictionary<English extends TextTable> {
  readonly en: English;
  readonly vi: Translation<English>;
}
