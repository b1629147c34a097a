// The cloud address comes from the host when it names one, from the build otherwise.

import { afterEach, describe, expect, it, vi } from "vitest";
import type { HostBridge } from "../platform/host";

const builtIn = "http://127.0.0.1:8787/api/v1";

function bridgeWith(apiBase: string | undefined): HostBridge {
  return { invoke: async () => null, convertFileSrc: (path) => path, apiBase };
}

async function configUnder(bridge: HostBridge | undefined) {
  vi.resetModules();
  window.__KORVANE_HOST__ = bridge;
  return import("./config");
}

afterEach(() => {
  delete window.__KORVANE_HOST__;
  vi.resetModules();
});

describe("API base", () => {
  it.each([
    ["the host's address", bridgeWith("http://127.0.0.1:40123/api/v1"), "http://127.0.0.1:40123/api/v1"],
    ["the host's address without its trailing slashes", bridgeWith("http://[::1]:9/api/v1//"), "http://[::1]:9/api/v1"],
    ["the built-in address when the host names none", bridgeWith(undefined), builtIn],
    ["the built-in address when the host's is blank", bridgeWith("  "), builtIn],
    ["the built-in address outside the desktop host", undefined, builtIn],
  ])("is %s", async (_name, bridge, expected) => {
    const config = await configUnder(bridge);
    expect(config.API_BASE).toBe(expected);
    expect(config.apiUrl("/tokens/balance")).toBe(`${expected}/tokens/balance`);
  });
});

describe("web site origin", () => {
  it.each([
    ["the built-in site outside the desktop host", undefined, "http://127.0.0.1:8787"],
    ["the built-in site when the host names no API", bridgeWith(undefined), "http://127.0.0.1:8787"],
    ["the origin of the service the host names, which serves the site beside its API", bridgeWith("http://127.0.0.1:40123/api/v1"), "http://127.0.0.1:40123"],
    ["that of an IPv6 service", bridgeWith("http://[::1]:9/api/v1"), "http://[::1]:9"],
    ["the built-in site when the host's address does not parse", bridgeWith("not a url"), "http://127.0.0.1:8787"],
  ])("is %s", async (_name, bridge, expected) => {
    const config = await configUnder(bridge);
    expect(config.SITE_ORIGIN).toBe(expected);
  });
});

describe("a web site built in apart from the API", () => {
  afterEach(() => {
    vi.unstubAllEnvs();
  });

  it("stays where it was built, whatever API the host names", async () => {
    vi.stubEnv("VITE_KORVANE_SITE_ORIGIN", "https://korvane.example/");
    const config = await configUnder(bridgeWith("http://127.0.0.1:40123/api/v1"));
    expect(config.SITE_ORIGIN).toBe("https://korvane.example");
  });
});
