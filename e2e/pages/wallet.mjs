// The token chip and the daily-claim chip in the title bar, as a person reads them.

/**
 * The chips' state from inside the page, for predicates: `balance`, `claimed` (today's claim is
 * done) and `claimable` (the claim chip is there and not done yet).
 */
const STATE = `
  const amount = document.querySelector(".chip.token .chip__amount")?.textContent;
  const balance = amount === undefined ? NaN : Number(amount.replace(/,/g, ""));
  const claimed = !!document.querySelector(".chip.claim.claim--done");
  const claimable = !!document.querySelector(".chip.claim:not(.claim--done)");`;

export class Wallet {
  constructor(app) {
    this.app = app;
  }

  /** `{amount, claimed}`; amount is null while the chip shows no figure. */
  async chip() {
    return this.app.session.execute(`${STATE}
      return { amount: Number.isNaN(balance) ? null : balance, claimed };`);
  }

  /** Waits until `predicate`, a JavaScript expression over `balance`, `claimed` and `claimable`, holds. */
  async waitFor(predicate, timeoutMs) {
    await this.app.waitFor(`(() => {${STATE}
      return ${predicate};
    })()`, timeoutMs);
  }

  /** Claims the day's tokens with the chip, as a person does. */
  claim() {
    return this.app.click(".chip.claim");
  }
}
