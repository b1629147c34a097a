import { act, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { setSetting } from "../../data/settings";
import { useCleanShellTests } from "../testSupport";
import { useLang } from "../useLang";
import { LanguageProvider } from "./LanguageProvider";

useCleanShellTests();

function Probe() {
  const { locale, t } = useLang();
  return (
    <p data-testid="probe">
      {locale}|{t("nav.files", "fallback")}|{t("no.such.key", "Written here")}|{t("no.such.key")}
    </p>
  );
}

describe("language context", () => {
  it.each([
    [undefined, "en|Files|Written here|no.such.key"],
    ["vi", "vi|Quản lý file|Written here|no.such.key"],
    ["fr", "en|Files|Written here|no.such.key"],
    [42, "en|Files|Written here|no.such.key"],
  ])("with lang %s shows %s", async (lang, expected) => {
    if (lang !== undefined) await setSetting("lang", lang);
    render(
      <LanguageProvider>
        <Probe />
      </LanguageProvider>,
    );
    expect((await screen.findByText(expected)).dataset.testid).toBe("probe");
  });

  it("switches as soon as the setting is written", async () => {
    render(
      <LanguageProvider>
        <Probe />
      </LanguageProvider>,
    );
    await act(() => setSetting("lang", "vi"));
    expect(await screen.findByText(/^vi\|Quản lý file/)).toBeTruthy();
    await act(() => setSetting("lang", "en"));
    expect(await screen.findByText(/^en\|Files/)).toBeTruthy();
  });

  it("outside a provider is English and gives the fallback or the key", () => {
    render(<Probe />);
    expect(screen.getByTestId("probe").textContent).toBe("en|fallback|Written here|no.such.key");
  });
});
