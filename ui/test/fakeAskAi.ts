// A stand-in for askAiStream that a test answers by hand: each call waits in `pendingAsks` until
// the test resolves or rejects it; an abort rejects it as the real client does.

import { act } from "@testing-library/react";
import type { AiRequest, AiResult } from "../cloud/askAi";

export interface PendingAsk {
  request: AiRequest;
  aborted(): boolean;
  reply(answer: string, tokensSpent?: number): Promise<void>;
  refuse(error: Error): Promise<void>;
}

export const pendingAsks: PendingAsk[] = [];

async function flushed(): Promise<void> {
  for (let i = 0; i < 3; i++) await act(() => new Promise((done) => setTimeout(done, 0)));
}

export function askByHand(request: AiRequest, onPiece: (piece: string) => void, signal?: AbortSignal): Promise<AiResult> {
  return new Promise<AiResult>((resolve, reject) => {
    signal?.addEventListener("abort", () => reject(new DOMException("aborted", "AbortError")));
    pendingAsks.push({
      request,
      aborted: () => signal?.aborted === true,
      async reply(answer, tokensSpent = 0) {
        act(() => {
          if (answer !== "") onPiece(answer);
          resolve({ answer, tokensSpent, model: "" });
        });
        await flushed();
      },
      async refuse(error) {
        act(() => reject(error));
        await flushed();
      },
    });
  });
}

/** Lets the data layer's reads and writes and the view's effects run. */
export { flushed as settleView };
