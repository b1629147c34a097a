// The one request function of every cloud call. Inside the desktop host the native HTTP plug-in
// makes the request (no browser cross-origin rules; the host allows only the API origin);
// elsewhere the web view's own fetch.

import { isDesktop } from "../platform/host";
import type { HostHttpAnswer, HostHttpRequest } from "../platform/http";
import { hostHttpCancel, hostHttpFetch } from "../platform/http";

export interface ServiceRequestInit {
  method?: string;
  headers?: Record<string, string>;
  body?: string;
  signal?: AbortSignal;
  /**
   * Inside the desktop host: the service's answer when it came after all, because the request
   * was complete before the cancellation reached the host. The caller has already seen the
   * cancellation; this tells it what the service did (an AI answer it charged for).
   */
  onAnswerAfterAbort?(response: ServiceResponse): void;
}

/** The part of a fetch response the cloud client reads. */
export interface ServiceResponse {
  readonly status: number;
  readonly statusText: string;
  readonly ok: boolean;
  json(): Promise<unknown>;
  text(): Promise<string>;
}

type PluginFetch = (url: string, init: ServiceRequestInit) => Promise<ServiceResponse>;

/** The cancellation every caller sees, in both environments. */
export function abortError(): DOMException {
  return new DOMException("The request was aborted.", "AbortError");
}

export function isAbortError(error: unknown): boolean {
  return typeof error === "object" && error !== null && "name" in error && error.name === "AbortError";
}

let nextRid = 1;

function pluginResponse(answer: HostHttpAnswer): ServiceResponse {
  const body = typeof answer.body === "string" ? answer.body : "";
  return {
    status: answer.status,
    statusText: answer.statusText ?? "",
    ok: answer.status >= 200 && answer.status < 300,
    json: async () => JSON.parse(body) as unknown,
    text: async () => body,
  };
}

function makePluginFetch(): PluginFetch {
  return (url, init) => {
    const signal = init.signal;
    if (signal?.aborted) return Promise.reject(abortError());
    const rid = nextRid++;
    const args: HostHttpRequest = { url, method: init.method ?? "GET", headers: init.headers ?? {}, rid };
    if (init.body !== undefined) args.body = init.body;
    const request = hostHttpFetch(args);
    if (signal === undefined) return request.then(pluginResponse);
    return new Promise<ServiceResponse>((resolve, reject) => {
      const onAbort = (): void => {
        // The host ends the request and fails it in its own words; the caller sees the cancellation.
        hostHttpCancel(rid).catch(() => undefined);
        reject(abortError());
      };
      signal.addEventListener("abort", onAbort, { once: true });
      request.then(
        (answer) => {
          signal.removeEventListener("abort", onAbort);
          if (signal.aborted) {
            reject(abortError());
            init.onAnswerAfterAbort?.(pluginResponse(answer));
          } else resolve(pluginResponse(answer));
        },
        (error: unknown) => {
          signal.removeEventListener("abort", onAbort);
          reject(signal.aborted ? abortError() : error);
        },
      );
    });
  };
}

let pluginFetch: PluginFetch | undefined;

/** Same arguments and result shape as fetch; fails like fetch (a cancellation is an AbortError). */
export function serviceFetch(url: string, init: ServiceRequestInit = {}): Promise<ServiceResponse> {
  if (isDesktop) {
    pluginFetch ??= makePluginFetch();
    return pluginFetch(url, init);
  }
  const { onAnswerAfterAbort: _late, ...fetchInit } = init;
  return window.fetch(url, fetchInit);
}
