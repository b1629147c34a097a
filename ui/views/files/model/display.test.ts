import { describe, expect, it } from "vitest";
import { breadcrumbs, formatModified, isSameOrInside, lastComponent } from "./display";

describe("display helpers", () => {
  it.each([
    ["/home/ana/Work", ["/", "home", "ana", "Work"]],
    ["/home/ana/Work/", ["/", "home", "ana", "Work"]],
    ["/", ["/"]],
    ["C:\\Users\\ana", ["C:", "Users", "ana"]],
  ])("crumbs of %j read %j", (path, labels) => {
    expect(breadcrumbs(path).map((crumb) => crumb.label)).toEqual(labels);
  });

  it("crumbs navigate to their own folder and stop at 64", () => {
    expect(breadcrumbs("/home/ana").map((crumb) => crumb.path)).toEqual(["/", "/home", "/home/ana"]);
    const deep = "/" + Array.from({ length: 80 }, (_, i) => `d${i}`).join("/");
    const crumbs = breadcrumbs(deep);
    expect(crumbs).toHaveLength(64);
    expect(crumbs.at(-1)?.label).toBe("d79");
  });

  it.each([
    ["/home/ana/Work", "Work"],
    ["/home/ana/Work/", "Work"],
    ["/", ""],
  ])("last component of %j is %j", (path, name) => {
    expect(lastComponent(path)).toBe(name);
  });

  it("writes the modified time as DD/MM/YYYY, HH:MM in local time, or a dash", () => {
    const seconds = new Date(2024, 2, 5, 7, 9).getTime() / 1000;
    expect(formatModified(seconds)).toBe("05/03/2024, 07:09");
    expect(formatModified(0)).toBe("—");
    expect(formatModified(Number.NaN)).toBe("—");
    expect(formatModified(1e20)).toBe("—");
  });

  it.each([
    ["/w/a", "/w/a", true],
    ["/w/a/b", "/w/a", true],
    ["/w/ab", "/w/a", false],
    ["/w", "/w/a", false],
  ])("%j inside %j: %s", (path, folder, inside) => {
    expect(isSameOrInside(path, folder)).toBe(inside);
  });
});
