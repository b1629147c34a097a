import { TokenProvider } from "../wallet/TokenProvider";
import { LanguageProvider } from "./language/LanguageProvider";
import { NavProvider } from "./nav/NavProvider";
import { WindowShell } from "./WindowShell";

export function App() {
  return (
    <LanguageProvider>
      <TokenProvider>
        <NavProvider initial="files">
          <WindowShell />
        </NavProvider>
      </TokenProvider>
    </LanguageProvider>
  );
}
