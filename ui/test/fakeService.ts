// A stand-in for the cloud service behind window.fetch: answers by "METHOD /path" and records
// every request (URL, method, headers, parsed body).

import { vi } from "vitest";
import { API_BASE } from "../cloud/config";

export interface FakeAnswer {
  status?: number;
  /** Sent as JSON unless it is already text. */
  body?: unknown;
}

export interface SentRequest {
  method: string;
  path: string;
  headers: Record<string, string>;
  body: unknown;
}

type Route = FakeAnswer | ((request: SentRequest) => FakeAnswer | Promise<FakeAnswer>);

export class FakeService {
  readonly sent: SentRequest[] = [];
  private readonly routes = new Map<string, Route>();

  route(key: string, answer: Route): this {
    this.routes.set(key, answer);
    return this;
  }

  /** Requests to `key` ("METHOD /path"), in order. */
  requestsTo(key: string): SentRequest[] {
    return this.sent.filter((request) => `${request.method} ${request.path}` === key);
  }

  readonly fetch = async (input: string, init: RequestInit = {}): Promise<Response> => {
    if (init.signal?.aborted) throw new DOMException("The operation was aborted.", "AbortError");
    const method = init.method ?? "GET";
    const path = input.startsWith(API_BASE) ? input.slice(API_BASE.length) : input;
    const body = typeof init.body === "string" ? (JSON.parse(init.body) as unknown) : undefined;
    const request: SentRequest = { method, path, headers: { ...(init.headers as Record<string, string>) }, body };
    this.sent.push(request);
    const route = this.routes.get(`${method} ${path}`);
    if (route === undefined) return new Response(JSON.stringify({ error: "not_found" }), { status: 404 });
    const answer = typeof route === "function" ? await route(request) : route;
    const text = typeof answer.body === "string" ? answer.body : answer.body === undefined ? "" : JSON.stringify(answer.body);
    return new Response(text, { status: answer.status ?? 200 });
  };

  /** Installs this service as window.fetch until vi.unstubAllGlobals(). */
  install(): this {
    vi.stubGlobal("fetch", vi.fn(this.fetch));
    return this;
  }
}
