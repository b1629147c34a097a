import { lazyView } from "../../shell/lazyView";
import type { ModuleDescriptor } from "../../shell/moduleTypes";
import { buyTokensDictionary } from "./dictionary";

export const buyTokenModule: ModuleDescriptor = {
  id: "buy-token",
  label: "Buy tokens",
  group: "hidden",
  icon: "token",
  component: lazyView(() => import("./BuyTokensView").then((view) => view.BuyTokensView)),
  dictionary: buyTokensDictionary,
};
