import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { Tabs } from "./Tabs";

afterEach(cleanup);

type Id = "all" | "on" | "off";

function Harness() {
  const [value, setValue] = useState<Id>("all");
  return (
    <>
      <Tabs<Id>
        label="Apps"
        value={value}
        onChange={setValue}
        tabs={[
          { id: "all", label: "All", count: 9 },
          { id: "on", label: "Enabled", count: 2 },
          { id: "off", label: "Disabled", count: 7 },
        ]}
      />
      <output data-testid="value">{value}</output>
    </>
  );
}

const selected = () => screen.getAllByRole("tab").map((tab) => tab.getAttribute("aria-selected"));
const tabOrder = () => screen.getAllByRole("tab").map((tab) => tab.tabIndex);

describe("Tabs", () => {
  it("puts only the selected tab in the Tab order and marks it selected", () => {
    render(<Harness />);
    expect(screen.getByRole("tablist", { name: "Apps" })).toBeTruthy();
    expect(selected()).toEqual(["true", "false", "false"]);
    expect(tabOrder()).toEqual([0, -1, -1]);
    fireEvent.click(screen.getByRole("tab", { name: /Disabled/ }));
    expect(selected()).toEqual(["false", "false", "true"]);
    expect(tabOrder()).toEqual([-1, -1, 0]);
  });

  it.each([
    ["ArrowRight", "on"],
    ["ArrowLeft", "off"], // wraps from the first to the last
    ["End", "off"],
    ["Home", "all"],
  ])("%s from the first tab selects and focuses %s", (key, expected) => {
    render(<Harness />);
    const first = screen.getByRole("tab", { name: /All/ });
    first.focus();
    fireEvent.keyDown(first, { key });
    expect(screen.getByTestId("value").textContent).toBe(expected);
    expect((document.activeElement as HTMLElement).dataset.tab).toBe(expected);
  });
});
