// The single kind of AI call: one chat-style request to the service's inference endpoint.

import { getSetting } from "../data/settings";
import { getAuthToken, signOut } from "./authToken";
import { BURST_MESSAGES, BurstError } from "./burstError";
import { announceBalance } from "./cloudEvents";
import { apiUrl } from "./config";
import type { ServiceResponse } from "./serviceFetch";
import { isAbortError, serviceFetch } from "./serviceFetch";

export const DEFAULT_SYSTEM_PROMPT =
  "You are the Korvane AI assistant. Answer helpfully, accurately and concisely. If a 'Context' section is provided, rely on it first; the context is transient and is never stored (zero-retention).";

export interface ChatMessage {
  role: "system" | "user" | "assistant";
  content: string;
}

export interface AiRequest {
  question: string;
  context?: string;
  history?: ReadonlyArray<{ role: "user" | "assistant"; content: string }>;
  system?: string;
  model?: string;
  noLangRule?: boolean;
}

export interface AiResult {
  answer: string;
  tokensSpent: number;
  model: string;
  balance?: number;
  routerReason?: unknown;
}

export interface AiCallHooks {
  /**
   * The request was stopped, yet the service had answered (and charged) before the stop reached
   * it: the answer it sent, with what it cost. Called at most once, after the call has failed
   * with the cancellation; the new balance has been announced by then.
   */
  onAnswerAfterStop?(result: AiResult): void;
}

const BROKER_ERROR_BODY_CHARS = 200;

export function buildMessages(request: AiRequest): ChatMessage[] {
  const messages: ChatMessage[] = [
    { role: "system", content: request.system !== undefined ? request.system : DEFAULT_SYSTEM_PROMPT },
  ];
  for (const entry of request.history ?? []) {
    if (entry.content.trim() !== "") messages.push({ role: entry.role, content: entry.content });
  }
  if (request.context) messages.push({ role: "user", content: "Context:\n" + request.context });
  messages.push({ role: "user", content: request.question });
  return messages;
}

async function answerLanguage(): Promise<"en" | "vi"> {
  try {
    return (await getSetting<unknown>("lang", "en")) === "vi" ? "vi" : "en";
  } catch {
    return "en";
  }
}

async function failureOf(response: ServiceResponse): Promise<Error> {
  switch (response.status) {
    case 401:
      await signOut();
      return new BurstError("AUTH_REQUIRED", BURST_MESSAGES.sessionExpired);
    case 402:
      return new BurstError("INSUFFICIENT_BALANCE", BURST_MESSAGES.insufficientBalance);
    case 502:
      return new BurstError("NODE_UNAVAILABLE", BURST_MESSAGES.nodeUnavailable);
    case 504:
      return new BurstError("NODE_TIMEOUT", BURST_MESSAGES.nodeTimeout);
  }
  let text = "";
  try {
    text = await response.text();
  } catch {
    text = "";
  }
  const excerpt = text ? " — " + text.slice(0, BROKER_ERROR_BODY_CHARS) : "";
  return new Error(`Broker error ${response.status}${excerpt}`);
}

function field(source: unknown, name: string): unknown {
  return typeof source === "object" && source !== null && name in source
    ? (source as Record<string, unknown>)[name]
    : undefined;
}

/** The result fields of a 2xx answer; announces the balance it carries. */
function resultOf(data: unknown, request: AiRequest): AiResult {
  const content = field(field(data, "message"), "content");
  const totalTokens = field(field(data, "usage"), "total_tokens");
  const model = field(data, "model");
  const balance = field(data, "balance");
  const routerReason = field(data, "router_reason");
  const result: AiResult = {
    answer: typeof content === "string" ? content : "",
    tokensSpent: typeof totalTokens === "number" ? totalTokens : 0,
    model: typeof model === "string" && model !== "" ? model : (request.model ?? ""),
  };
  if (typeof balance === "number") {
    result.balance = balance;
    announceBalance(balance);
  }
  if (routerReason !== undefined) result.routerReason = routerReason;
  return result;
}

/** Fails with a BurstError, a plain error, or the cancellation (name "AbortError"). */
export async function askAi(request: AiRequest, abortSignal?: AbortSignal, hooks: AiCallHooks = {}): Promise<AiResult> {
  const token = await getAuthToken();
  if (token === null) throw new BurstError("AUTH_REQUIRED", BURST_MESSAGES.signInRequired);
  const body: { messages: ChatMessage[]; language?: "en" | "vi"; model?: string } = {
    messages: buildMessages(request),
  };
  if (!request.noLangRule) body.language = await answerLanguage();
  if (request.model) body.model = request.model;

  const answerAfterStop = (late: ServiceResponse): void => {
    if (!late.ok) return;
    late.json().then(
      (data) => hooks.onAnswerAfterStop?.(resultOf(data, request)),
      () => undefined,
    );
  };
  let response: ServiceResponse;
  try {
    response = await serviceFetch(apiUrl("/inference"), {
      method: "POST",
      headers: { "content-type": "application/json", authorization: `Bearer ${token}` },
      body: JSON.stringify(body),
      signal: abortSignal,
      onAnswerAfterAbort: answerAfterStop,
    });
  } catch (error) {
    if (isAbortError(error) || abortSignal?.aborted) throw error;
    throw new BurstError("BROKER_UNREACHABLE", BURST_MESSAGES.unreachable);
  }
  if (!response.ok) throw await failureOf(response);
  return resultOf(await response.json(), request);
}

/** Runs askAi and hands a non-empty answer to `onPiece` (once, whole) before returning. */
export async function askAiStream(
  request: AiRequest,
  onPiece: (piece: string) => void,
  abortSignal?: AbortSignal,
  hooks: AiCallHooks = {},
): Promise<AiResult> {
  const result = await askAi(request, abortSignal, hooks);
  if (result.answer !== "") onPiece(result.answer);
  return result;
}
