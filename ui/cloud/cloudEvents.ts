// Window events of the cloud client. Dispatching never fails towards the caller.

export const SIGNIN_EVENT = "korvane:signin";
export const BALANCE_EVENT = "korvane:balance";

export interface BalanceDetail {
  balance: number;
}

function dispatch(event: Event): void {
  try {
    window.dispatchEvent(event);
  } catch {
    // A listener's trouble is not the sender's.
  }
}

/** Asks the shell to open the sign-in dialog. */
export function requestSignIn(): void {
  dispatch(new Event(SIGNIN_EVENT));
}

export function announceBalance(balance: number): void {
  dispatch(new CustomEvent<BalanceDetail>(BALANCE_EVENT, { detail: { balance } }));
}

export function onSignInRequested(listener: () => void): () => void {
  const handle = (): void => listener();
  window.addEventListener(SIGNIN_EVENT, handle);
  return () => window.removeEventListener(SIGNIN_EVENT, handle);
}

/** Calls `listener` with every numeric balance announced from now on; answers the unsubscribe. */
export function onBalance(listener: (balance: number) => void): () => void {
  const handle = (event: Event): void => {
    const detail: unknown = (event as CustomEvent<unknown>).detail;
    if (typeof detail === "object" && detail !== null && "balance" in detail && typeof detail.balance === "number") {
      listener(detail.balance);
    }
  };
  window.addEventListener(BALANCE_EVENT, handle);
  return () => window.removeEventListener(BALANCE_EVENT, handle);
}
