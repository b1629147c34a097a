// Renders the CRM view in the shell's providers with a wallet stand-in, over the browser-storage
// data layer. The AI client is replaced by the test (see the vi.mock in each test file).

import { renderInShell } from "../../../shell/testSupport";
import { settleView } from "../../../test/fakeAskAi";
import { walletStandIn } from "../../../test/walletStandIn";
import { TokenWalletContext } from "../../../wallet/tokenWallet";
import { CrmView } from "../CrmView";

// jsdom lays nothing out; the list's and the board's scrollers get a window-sized box so that
// their virtual rows are drawn.
for (const [property, size] of [
  ["clientHeight", 700],
  ["clientWidth", 400],
  ["offsetHeight", 700],
  ["offsetWidth", 400],
] as const) {
  Object.defineProperty(HTMLElement.prototype, property, {
    configurable: true,
    get(this: HTMLElement) {
      return this.classList.contains("data-table__body") || this.classList.contains("crm-col__cards") ? size : 0;
    },
  });
}

export async function renderCrm(spent: number[] = []) {
  const rendered = renderInShell(
    <TokenWalletContext value={walletStandIn(spent)}>
      <CrmView />
    </TokenWalletContext>,
    "crm",
  );
  await settleView();
  return rendered;
}
