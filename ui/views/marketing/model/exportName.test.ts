import { describe, expect, it } from "vitest";
import { exportFileName } from "./exportName";

describe("the proposed export name", () => {
  it.each([
    ["Peach Orange Cold Brew", "post-peach-orange-cold-brew.txt"],
    ["Cà phê sữa đá", "post-c-ph-s-a.txt"],
    ["Đà", "post-content.txt"],
    ["", "post-content.txt"],
    ["  --Hello,   World!--  ", "post-hello-world.txt"],
    ["snake_case_kept 2026", "post-snake_case_kept-2026.txt"],
    ["Sale 20% off · today only", "post-sale-20-off-today-only.txt"],
    ["../../etc/passwd", "post-etc-passwd.txt"],
    ["a".repeat(60), `post-${"a".repeat(50)}.txt`],
    ["Launch · Variant B", "post-launch-variant-b.txt"],
  ])("of %j is %j", (title, name) => {
    expect(exportFileName(title)).toBe(name);
  });
});
