import { screen, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { setSetting } from "../../../data/settings";
import { renderInShell, useCleanShellTests } from "../../../shell/testSupport";
import { BulkBar } from "./BulkBar";

useCleanShellTests();

const noop = () => undefined;

describe("the selection bar", () => {
  it.each([
    ["en", 1, "1 item selected"],
    ["en", 2, "2 items selected"],
    ["en", 1250, "1,250 items selected"],
    ["vi", 1, "1 mục đã chọn"],
    ["vi", 3, "3 mục đã chọn"],
  ])("in %s with %i selected says %j", async (lang, count, said) => {
    await setSetting("lang", lang);
    renderInShell(
      <BulkBar count={count} shownCount={count} allHidden={false} canAsk onAsk={noop} onHideToggle={noop} onTrash={noop} onDeselect={noop} />,
    );
    const region = screen.getByRole("region");
    await waitFor(() => expect(region.querySelector(".bulk-bar__count")?.textContent?.replace(/\s+/g, " ").trim()).toBe(said));
  });
});
