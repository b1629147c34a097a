// Shared by the shell's and the views' tests: providers around a component, a view of the nav state,
// and a clean browser-storage data map for every test.

import type { ReactNode } from "react";
import { cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach } from "vitest";
import { LanguageProvider } from "./language/LanguageProvider";
import { NavProvider } from "./nav/NavProvider";
import { useNav } from "./useNav";
import type { ModuleDescriptor, ViewId } from "./moduleTypes";
import { ModulesProvider } from "./ModulesProvider";
import { ConfirmProvider } from "../kit/ConfirmProvider";

/** Clean storage before each test and unmount after it. */
export function useCleanShellTests(): void {
  beforeEach(() => {
    localStorage.clear();
    document.documentElement.removeAttribute("data-theme");
    document.documentElement.className = "";
  });
  afterEach(cleanup);
}

/** Shows the active view id (data-testid "active") and offers one navigation button per id given. */
export function NavProbe({ targets = [] }: { targets?: readonly ViewId[] }) {
  const { active, navigate } = useNav();
  return (
    <div>
      <output data-testid="active">{active}</output>
      {targets.map((id) => (
        <button key={id} type="button" data-testid={`go-${id}`} onClick={() => navigate(id)} />
      ))}
    </div>
  );
}

/** Renders `ui` inside the shell's providers, with the modules given (none unless a test needs them). */
export function renderInShell(ui: ReactNode, initial: ViewId = "files", modules: readonly ModuleDescriptor[] = []) {
  return render(
    <ModulesProvider modules={modules}>
      <LanguageProvider>
        <NavProvider initial={initial}>
          <ConfirmProvider>{ui}</ConfirmProvider>
        </NavProvider>
      </LanguageProvider>
    </ModulesProvider>,
  );
}
