import { describe, expect, it } from "vitest";
import { isDesktop } from "./host";

describe("host bridge detection", () => {
  it("is not the desktop host when the page has no bridge object", () => {
    expect(isDesktop).toBe(false);
  });
});
