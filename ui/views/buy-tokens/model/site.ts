// The service's web site as this view links to it.

/** The checkout page, opened in the user's browser. */
export function pricingUrl(origin: string): string {
  return `${origin.replace(/\/+$/, "")}/pricing`;
}

/** The host name the checkout toast names; the origin itself when it does not parse. */
export function siteHostName(origin: string): string {
  try {
    return new URL(origin).hostname || origin;
  } catch {
    return origin;
  }
}
