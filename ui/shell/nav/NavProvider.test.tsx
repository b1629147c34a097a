import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { appModules } from "../../app/modules";
import { getSetting, setSetting } from "../../data/settings";
import { ModulesProvider } from "../ModulesProvider";
import { NavProbe, useCleanShellTests } from "../testSupport";
import { NavProvider } from "./NavProvider";

useCleanShellTests();

function renderNav() {
  return render(
    <ModulesProvider modules={appModules}>
      <NavProvider initial="files">
        <NavProbe targets={["chat", "email"]} />
      </NavProvider>
    </ModulesProvider>,
  );
}

/** Lets every pending storage read answer: browser storage answers within the current task. */
async function settle() {
  await act(() => new Promise((done) => setTimeout(done, 0)));
}

describe("navigation context", () => {
  it.each([
    ["nothing stored", undefined, "files"],
    ["a valid stored view", "crm", "crm"],
    ["a hidden view", "translate", "translate"],
    ["a removed view", "inventory", "files"],
    ["a value that is not text", 7, "files"],
  ])("with %s (%j) shows %s", async (_case, stored, expected) => {
    if (stored !== undefined) await setSetting("ui.activeModule", stored);
    renderNav();
    await settle();
    await waitFor(() => expect(screen.getByTestId("active").textContent).toBe(expected));
  });

  it("keeps the user's choice when they navigate before the stored view is read", async () => {
    await setSetting("ui.activeModule", "crm");
    renderNav();
    // Synchronously after mount: the stored value cannot have been read yet.
    fireEvent.click(screen.getByTestId("go-email"));
    await settle();
    expect(screen.getByTestId("active").textContent).toBe("email");
  });

  it("remembers every navigation", async () => {
    renderNav();
    await settle();
    fireEvent.click(screen.getByTestId("go-chat"));
    expect(screen.getByTestId("active").textContent).toBe("chat");
    await waitFor(async () => expect(await getSetting("ui.activeModule", null)).toBe("chat"));
  });

  it("cannot be used outside a provider", () => {
    const silence = console.error;
    console.error = () => undefined;
    try {
      expect(() => render(<NavProbe />)).toThrow("useNav must be used within a NavProvider");
    } finally {
      console.error = silence;
    }
  });
});
