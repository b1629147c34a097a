// Where the cloud service lives. Inside the desktop host the host says (the same address its HTTP
// plug-in is limited to; an automated test run may name a service of its own); elsewhere, and in
// hosts that do not say, the address CMake passed in when the UI was built.

import { hostBridge } from "../platform/host";

const DEFAULT_API_BASE = "http://127.0.0.1:8787/api/v1";
const DEFAULT_SITE_ORIGIN = "http://127.0.0.1:8787";

function configured(value: unknown, fallback: string): string {
  return typeof value === "string" && value.trim() !== "" ? value.trim() : fallback;
}

const builtInApiBase = configured(import.meta.env.VITE_KORVANE_API_BASE, DEFAULT_API_BASE);

/** The service's API base URL, without a trailing slash; every cloud path is appended to it. */
export const API_BASE: string = configured(hostBridge()?.apiBase, builtInApiBase).replace(/\/+$/, "");

const builtInSiteOrigin = configured(import.meta.env.VITE_KORVANE_SITE_ORIGIN, DEFAULT_SITE_ORIGIN).replace(/\/+$/, "");

function originOf(url: string): string | null {
  try {
    return new URL(url).origin;
  } catch {
    return null;
  }
}

/**
 * The web site the service serves beside its API. When the built-in site and API share one origin
 * (one service serves both, as korvane-cloud does) and the host names another API, the site moves
 * with it: invite links and the pricing page then lead to the service the app really talks to.
 */
function siteOrigin(): string {
  const builtInApiOrigin = originOf(builtInApiBase);
  if (builtInApiOrigin === null || builtInApiOrigin !== originOf(builtInSiteOrigin)) return builtInSiteOrigin;
  return originOf(API_BASE) ?? builtInSiteOrigin;
}

/** The service's web site (pricing page, referral links), without a trailing slash. */
export const SITE_ORIGIN: string = siteOrigin();

export function apiUrl(path: string): string {
  return API_BASE + path;
}
