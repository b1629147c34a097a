// What a tab is asked to do when Accounting is opened for it from the search palette.

/** A new record's form, or a record's row selected; each request is a new object, acted on once. */
export type TabRequest = { tab: "tx" | "inv"; kind: "new" } | { tab: "tx" | "inv"; kind: "reveal"; id: string };
