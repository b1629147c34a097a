import { screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { setSetting } from "../data/settings";
import { renderInShell, useCleanShellTests } from "./testSupport";
import { makeViewText } from "./viewText";

useCleanShellTests();

const en = { "probe.count": "{n} of {m} files", "probe.same": "{n} and {n}", "probe.enOnly": "English only" };
const useProbeText = makeViewText({
  en,
  // A Vietnamese table missing a key stands for a translation not written yet.
  vi: { "probe.count": "{n} trên {m} tệp", "probe.same": "{n} và {n}" } as unknown as typeof en,
});

function Probe({ textKey, values }: { textKey: keyof typeof en; values?: Record<string, string | number> }) {
  const text = useProbeText();
  return <output data-testid="probe">{text(textKey, values)}</output>;
}

// renderInShell merges no module: the hook reads the view's own dictionary.
// renderInShell merges no module here: the hook reads the view's own dictionary.
describe("a view's text hook", () => {
  it.each([
    ["en", "probe.count", { n: 3, m: "7" }, "3 of 7 files"],
    ["vi", "probe.count", { n: 3, m: 7 }, "3 trên 7 tệp"],
    ["vi", "probe.same", { n: "$&" }, "$& và $&"],
    ["vi", "probe.enOnly", undefined, "English only"],
    ["en", "probe.count", undefined, "{n} of {m} files"],
  ] as const)("in %s, %s with %j reads %s", async (lang, key, values, expected) => {
    await setSetting("lang", lang);
    renderInShell(<Probe textKey={key} values={values} />);
    expect((await screen.findByText(expected)).dataset.testid).toBe("probe");
  });
});
