import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { Icon } from "./Icon";
import type { IconName } from "./Icon";
import { ICON_PATHS } from "./iconPaths";

afterEach(cleanup);

describe("Icon", () => {
  it("draws every name of the set as a 24×24 line drawing with something in it", () => {
    const names = Object.keys(ICON_PATHS) as IconName[];
    expect(names.length).toBeGreaterThan(50);
    for (const name of names) {
      const { container, unmount } = render(<Icon name={name} size={20} />);
      const svg = container.querySelector("svg");
      expect(svg?.getAttribute("viewBox"), name).toBe("0 0 24 24");
      expect(svg?.getAttribute("width"), name).toBe("20");
      expect(svg?.querySelector("path, rect, circle, line, polyline"), name).not.toBeNull();
      unmount();
    }
  });

  it("is hidden from assistive technology unless it is given a name", () => {
    const { container } = render(
      <>
        <Icon name="trash" />
        <Icon name="padlock" label="Locked" />
      </>,
    );
    const [plain, named] = Array.from(container.querySelectorAll("svg"));
    expect(plain?.getAttribute("aria-hidden")).toBe("true");
    expect(plain?.getAttribute("role")).toBeNull();
    expect(named?.getAttribute("role")).toBe("img");
    expect(named?.getAttribute("aria-label")).toBe("Locked");
    expect(named?.getAttribute("aria-hidden")).toBeNull();
  });
});
