import { useCallback, useEffect, useState } from "react";
import { isStoreLocked } from "../../../data/encryptedState";
import { getSetting, knownSetting, setSetting } from "../../../data/settings";

/** "locked": the data map cannot be read, so whether a root was chosen is not known. */
export type RootStatus = "reading" | "locked" | "none" | "ready";

export interface WorkspaceRoot {
  status: RootStatus;
  root: string;
  /** Makes a chosen path the root and remembers it; nothing for a cancelled or empty choice. */
  chooseRoot(path: string | null): void;
}

/** The chosen workspace root, "" when none was chosen, null while the data is locked. */
export async function storedRoot(): Promise<string | null> {
  if (await isStoreLocked()) return null;
  const own = await getSetting<unknown>("files.root", "");
  if (typeof own === "string" && own !== "") return own;
  const shared = await getSetting<unknown>("storage.root", "");
  return typeof shared === "string" ? shared : "";
}

/** The root as `storedRoot` would answer it, when the run already holds both settings it reads. */
function knownRoot(): string | undefined {
  const own = knownSetting<unknown>("files.root", "");
  if (own === undefined) return undefined;
  if (typeof own.value === "string" && own.value !== "") return own.value;
  const shared = knownSetting<unknown>("storage.root", "");
  if (shared === undefined) return undefined;
  return typeof shared.value === "string" ? shared.value : "";
}

/**
 * The workspace root, read once when the view opens; a later change elsewhere waits for the next
 * opening. A root the run already holds is shown at once, without a frame of the reading card.
 */
export function useWorkspaceRoot(): WorkspaceRoot {
  const [known] = useState(knownRoot);
  const [status, setStatus] = useState<RootStatus>(known === undefined ? "reading" : known === "" ? "none" : "ready");
  const [root, setRoot] = useState(known ?? "");

  useEffect(() => {
    let open = true;
    void storedRoot().then((path) => {
      if (!open) return;
      if (path === null) {
        setStatus((current) => (current === "reading" ? "locked" : current));
        return;
      }
      setRoot(path);
      setStatus((current) => (current === "reading" ? (path === "" ? "none" : "ready") : current));
    });
    return () => {
      open = false;
    };
  }, []);

  const chooseRoot = useCallback((path: string | null) => {
    if (path === null || path === "") return;
    setRoot(path);
    setStatus("ready");
    void setSetting("files.root", path).then(() => setSetting("storage.root", path));
  }, []);

  return { status, root, chooseRoot };
}
