import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { LanguageContext } from "../../shell/language/languageContext";
import { SampleDataBanner } from "./SampleDataBanner";

afterEach(cleanup);

describe("SampleDataBanner", () => {
  it("shows its note while any record is a sample, and clears on a click without asking", () => {
    const onClear = vi.fn();
    render(<SampleDataBanner records={[{ sample: false }, { sample: true }]} onClear={onClear} />);
    expect(screen.getByRole("note").textContent).toContain("Sample data — for demo only");
    fireEvent.click(screen.getByRole("button", { name: "Clear sample data" }));
    expect(onClear).toHaveBeenCalledTimes(1);
  });

  it.each([[[]], [[{}, { sample: false }]]])("is absent for %j", (records) => {
    const { container } = render(<SampleDataBanner records={records} onClear={() => undefined} />);
    expect(container.innerHTML).toBe("");
  });

  it("takes its texts from the language context", () => {
    const t = (key: string) => `vi:${key}`;
    render(
      <LanguageContext value={{ locale: "vi", t }}>
        <SampleDataBanner records={[{ sample: true }]} onClear={() => undefined} />
      </LanguageContext>,
    );
    expect(screen.getByRole("note").textContent).toContain("vi:common.sampleData");
    expect(screen.getByRole("button", { name: "vi:common.clearSample" })).toBeTruthy();
  });
});
