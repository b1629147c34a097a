// Stand-ins the chat view's tests put in place of the AI client, the document reader and the
// workspace listing. Kept apart from the render helper so module mocks can load them first.

import { act } from "@testing-library/react";
import type { AiCallHooks, AiRequest, AiResult } from "../../../cloud/askAi";
import type { DocumentText } from "../../../documents/extractDocumentText";
import type { DirEntry } from "../../../platform/files";

/** Lets pending reads and writes of the data layer settle. */
export async function settle(): Promise<void> {
  for (let i = 0; i < 3; i++) await act(() => new Promise((done) => setTimeout(done, 0)));
}

export interface AskCall {
  request: AiRequest;
  signal: AbortSignal | undefined;
  answer(result: Partial<AiResult>): Promise<void>;
  fail(error: unknown): Promise<void>;
  /** After a stop: the service had answered and charged before the stop reached it. */
  chargeAfterStop(result: Partial<AiResult>): Promise<void>;
}

/** Every call of the AI client, answered by the test when it chooses. */
export const askCalls: AskCall[] = [];

export function fakeAskAiStream(request: AiRequest, onPiece: (piece: string) => void, signal?: AbortSignal, hooks: AiCallHooks = {}): Promise<AiResult> {
  return new Promise<AiResult>((resolve, reject) => {
    signal?.addEventListener("abort", () => reject(new DOMException("The operation was aborted.", "AbortError")));
    askCalls.push({
      request,
      signal,
      answer: async (result) => {
        const full: AiResult = { answer: "", tokensSpent: 0, model: "", ...result };
        await act(async () => {
          if (full.answer !== "") onPiece(full.answer);
          resolve(full);
          await Promise.resolve();
        });
        await settle();
      },
      fail: async (error) => {
        await act(async () => {
          reject(error);
          await Promise.resolve();
        });
        await settle();
      },
      chargeAfterStop: async (result) => {
        await act(async () => {
          hooks.onAnswerAfterStop?.({ answer: "", tokensSpent: 0, model: "", ...result });
          await Promise.resolve();
        });
        await settle();
      },
    });
  });
}

/** Extracted text by path; a path not listed reads as a failure. */
export const documentTexts = new Map<string, DocumentText>();

export async function fakeExtract(entry: { path: string; ext: string }): Promise<DocumentText> {
  return documentTexts.get(entry.path) ?? { text: "", truncated: false, ok: false, reason: "error", kind: "binary" };
}

/** The workspace folder's listing. */
export const workspace: DirEntry[] = [];

export function workspaceFile(name: string, size = 2048, isDir = false): DirEntry {
  const dot = name.lastIndexOf(".");
  return { name, path: `/home/ana/${name}`, is_dir: isDir, size, modified: 1_700_000_000, ext: dot < 0 ? "" : name.slice(dot + 1) };
}

export function resetFakes(): void {
  askCalls.length = 0;
  documentTexts.clear();
  workspace.length = 0;
}
