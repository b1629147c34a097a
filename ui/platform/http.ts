// The host's HTTP plug-in: requests made natively, outside the web view's cross-origin rules. The
// host lets them reach only the service's origin.

import { invoke } from "./host";

export interface HostHttpRequest {
  url: string;
  method: string;
  headers: Record<string, string>;
  /** Left out for a request without a body: the host refuses a body on a GET, even an empty one. */
  body?: string;
  /** The caller's number for this request, the handle `hostHttpCancel` takes. */
  rid: number;
}

export interface HostHttpAnswer {
  status: number;
  statusText?: string;
  body?: string | null;
}

/** Fails with a HostError in the host's words (no connection, cancelled, refused origin). */
export function hostHttpFetch(request: HostHttpRequest): Promise<HostHttpAnswer> {
  const args: Record<string, unknown> = { url: request.url, method: request.method, headers: request.headers, rid: request.rid };
  if (request.body !== undefined) args.body = request.body;
  return invoke<HostHttpAnswer>("plugin:http|fetch", args);
}

/** Ends the request `rid`; the host then fails its fetch. Fails with a HostError. */
export async function hostHttpCancel(rid: number): Promise<void> {
  await invoke("plugin:http|cancel", { rid });
}
