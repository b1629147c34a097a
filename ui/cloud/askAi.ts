// The single kind of AI call: one chat-style request to the service's inference endpoint.

import { getSetting } from "../data/settings";
import type { AiText } from "./aiDictionary";
import { aiTextIn } from "./aiDictionary";
import { getAuthToken, signOut } from "./authToken";
import { BURST_MESSAGES, BurstError } from "./burstError";
import { announceBalance } from "./cloudEvents";
import { apiUrl } from "./config";
import type { ContextPart } from "./requestExcerpts";
import { joinParts, maskExcerpts, splitContext } from "./requestExcerpts";
import type { LoggedExcerpt, LoggedOutcome } from "./requestLog";
import { CHAT_HISTORY_SETTING, MASK_SETTING, PREVIEW_SETTING, logEnabled, recordRequest } from "./requestLog";
import { askToSend } from "./SendPreview";
import { estimateTokens } from "./tokenCounts";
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
  /** The view that asks, named in the request log (the shared AI action fills it in). */
  source?: string;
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
  /** The words of the preview before documents leave, and the balance it subtracts from. */
  preview?: { text: AiText; balance: number | null };
}

/** The user cancelled the request in its preview: nothing was sent and nothing spent. */
export class RequestNotSent extends Error {
  constructor() {
    super("The request was cancelled in its preview; nothing was sent.");
    this.name = "RequestNotSent";
  }
}

const CONTEXT_LABEL = "Context:\n";

const BROKER_ERROR_BODY_CHARS = 200;

export function buildMessages(request: AiRequest): ChatMessage[] {
  const messages: ChatMessage[] = [
    { role: "system", content: request.system !== undefined ? request.system : DEFAULT_SYSTEM_PROMPT },
  ];
  for (const entry of request.history ?? []) {
    if (entry.content.trim() !== "") messages.push({ role: entry.role, content: entry.content });
  }
  if (request.context) messages.push({ role: "user", content: CONTEXT_LABEL + request.context });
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

async function switchedOn(key: string, fallback = false): Promise<boolean> {
  try {
    return (await getSetting<unknown>(key, fallback)) === true;
  } catch {
    return fallback;
  }
}

/** Whether the log may keep the request's text: not a chat's while chat history saving is off. */
async function keepsText(request: AiRequest): Promise<boolean> {
  return request.source !== "chat" || switchedOn(CHAT_HISTORY_SETTING, true);
}

/** What goes out: the request with its document excerpts masked when masking is on, and where they lie. */
export interface OutgoingRequest {
  messages: ChatMessage[];
  excerpts: LoggedExcerpt[];
  masked: number;
}

export function outgoingRequest(request: AiRequest, mask: boolean): OutgoingRequest {
  let parts: ContextPart[] = request.context ? splitContext(request.context) : [];
  let masked = 0;
  if (mask) ({ parts, masked } = maskExcerpts(parts));
  const context = joinParts(parts);
  const messages = buildMessages({ ...request, context });
  const excerpts: LoggedExcerpt[] = [];
  if (context) {
    const index = messages.length - 2;
    let at = CONTEXT_LABEL.length;
    for (const part of parts) {
      if (part.kind === "excerpt") excerpts.push({ source: part.source, message: index, start: at, end: at + part.text.length });
      at += part.text.length;
    }
  }
  return { messages, excerpts, masked };
}

function estimateOf(request: AiRequest, messages: readonly ChatMessage[]): number {
  const historyChars = messages.slice(1, request.context ? -2 : -1).reduce((sum, message) => sum + message.content.length, 0);
  return estimateTokens({
    historyChars,
    inputChars: request.question.length,
    contextChars: request.context ? messages[messages.length - 2].content.length - CONTEXT_LABEL.length : 0,
  });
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
  const [mask, preview, logging, keepText] = await Promise.all([
    switchedOn(MASK_SETTING),
    switchedOn(PREVIEW_SETTING),
    logEnabled(),
    keepsText(request),
  ]);
  const outgoing = outgoingRequest(request, mask);
  const body: { messages: ChatMessage[]; language?: "en" | "vi"; model?: string } = {
    messages: outgoing.messages,
  };
  if (!request.noLangRule) body.language = await answerLanguage();
  if (request.model) body.model = request.model;
  const estimatedTokens = estimateOf(request, outgoing.messages);

  if (preview && outgoing.excerpts.length > 0) {
    const text = hooks.preview?.text ?? aiTextIn(await answerLanguage());
    const content = { ...outgoing, estimatedTokens, balance: hooks.preview?.balance ?? null };
    const send = await askToSend(content, text, abortSignal);
    if (abortSignal?.aborted) throw abortSignal.reason instanceof Error ? abortSignal.reason : new DOMException("Aborted", "AbortError");
    if (!send) throw new RequestNotSent();
  }

  const log = (outcome: LoggedOutcome, result?: AiResult) => {
    if (!logging) return;
    void recordRequest({
      time: Date.now(),
      view: request.source ?? "",
      model: result?.model ?? request.model ?? "",
      messages: keepText ? outgoing.messages : [],
      ...(keepText ? {} : { withheld: true }),
      ...(body.language ? { language: body.language } : {}),
      excerpts: keepText ? outgoing.excerpts : [],
      masked: outgoing.masked,
      estimatedTokens,
      chargedTokens: result?.tokensSpent ?? 0,
      outcome,
    });
  };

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
    if (isAbortError(error) || abortSignal?.aborted) {
      log({ kind: "stopped" });
      throw error;
    }
    log({ kind: "failed", error: BURST_MESSAGES.unreachable });
    throw new BurstError("BROKER_UNREACHABLE", BURST_MESSAGES.unreachable);
  }
  try {
    if (!response.ok) throw await failureOf(response);
    const result = resultOf(await response.json(), request);
    log({ kind: "answered", answerChars: result.answer.length }, result);
    return result;
  } catch (failure) {
    log({ kind: "failed", error: failure instanceof Error ? failure.message : String(failure) });
    throw failure;
  }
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
