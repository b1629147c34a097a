import type { ModuleDescriptor } from "./moduleTypes";
import { TokenProvider } from "../wallet/TokenProvider";
import { LanguageProvider } from "./language/LanguageProvider";
import { ModulesProvider } from "./ModulesProvider";
import { NavProvider } from "./nav/NavProvider";
import { SearchProvider } from "./search/SearchProvider";
import { WindowShell } from "./WindowShell";
import { ConfirmProvider } from "../kit/ConfirmProvider";

const noModules: readonly ModuleDescriptor[] = [];

/** The window with the modules the app root hands over; without any, the shell alone. */
export function App({ modules = noModules }: { modules?: readonly ModuleDescriptor[] }) {
  return (
    <ModulesProvider modules={modules}>
      <LanguageProvider>
        <TokenProvider>
          <NavProvider initial="files">
            <ConfirmProvider>
              <SearchProvider>
                <WindowShell />
              </SearchProvider>
            </ConfirmProvider>
          </NavProvider>
        </TokenProvider>
      </LanguageProvider>
    </ModulesProvider>
  );
}
