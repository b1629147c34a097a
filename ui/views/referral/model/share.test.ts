import { describe, expect, it } from "vitest";
import { shareUrl } from "./share";

const LINK = "http://127.0.0.1:8787/r/KVN-AB23CD";
const EN = { message: "I'm using Korvane — join me:", subject: "An invite to try Korvane" };
const VI = { message: "Mình đang dùng Korvane — tham gia cùng mình nhé:", subject: "Lời mời dùng thử Korvane" };

/** The value of one parameter of a share link, decoded. */
function param(url: string, name: string): string | null {
  const query = url.slice(url.indexOf("?") + 1);
  for (const pair of query.split("&")) {
    const [key, value] = pair.split("=");
    if (key === name) return decodeURIComponent(value ?? "");
  }
  return null;
}

describe("share links", () => {
  it.each([
    ["facebook", EN, "https://www.facebook.com/sharer/sharer.php?u=http%3A%2F%2F127.0.0.1%3A8787%2Fr%2FKVN-AB23CD"],
    ["x", EN, "https://x.com/intent/tweet?text=I'm%20using%20Korvane%20%E2%80%94%20join%20me%3A&url=http%3A%2F%2F127.0.0.1%3A8787%2Fr%2FKVN-AB23CD"],
    ["whatsapp", EN, "https://wa.me/?text=I'm%20using%20Korvane%20%E2%80%94%20join%20me%3A%20http%3A%2F%2F127.0.0.1%3A8787%2Fr%2FKVN-AB23CD"],
    [
      "email",
      EN,
      "mailto:?subject=An%20invite%20to%20try%20Korvane&body=I'm%20using%20Korvane%20%E2%80%94%20join%20me%3A%0Ahttp%3A%2F%2F127.0.0.1%3A8787%2Fr%2FKVN-AB23CD",
    ],
  ] as const)("for %s", (channel, message, url) => {
    expect(shareUrl(channel, LINK, message)).toBe(url);
  });

  // A site address with spaces, "&" and "#", and a Vietnamese message: nothing may end a parameter early or start a fragment.
  const TRICKY = "https://mời bạn.example/r a&b#c/KVN-AB23CD?x=1&y=2";

  it.each([
    ["facebook", { u: TRICKY }],
    ["x", { text: VI.message, url: TRICKY }],
    ["whatsapp", { text: `${VI.message} ${TRICKY}` }],
    ["email", { subject: VI.subject, body: `${VI.message}\n${TRICKY}` }],
  ] as const)("for %s keep every value whole", (channel, values) => {
    const url = shareUrl(channel, TRICKY, VI);
    expect(url).not.toMatch(/[ #\u0080-\uffff]/);
    const query = url.slice(url.indexOf("?") + 1);
    expect(query.split("&").map((pair) => pair.split("=")[0])).toEqual(Object.keys(values));
    for (const [name, value] of Object.entries(values)) expect(param(url, name)).toBe(value);
  });
});
