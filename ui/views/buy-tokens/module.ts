import type { ModuleDescriptor } from "../../shell/moduleTypes";

// Until the view is built, the shell shows its icon and name.
export const buyTokenModule: ModuleDescriptor = { id: "buy-token", label: "Buy tokens", group: "hidden", icon: "token" };
