import type { ModuleDescriptor } from "../../shell/moduleTypes";
import { BuyTokensView } from "./BuyTokensView";
import { buyTokensDictionary } from "./dictionary";

export const buyTokenModule: ModuleDescriptor = {
  id: "buy-token",
  label: "Buy tokens",
  group: "hidden",
  icon: "token",
  component: BuyTokensView,
  dictionary: buyTokensDictionary,
};
