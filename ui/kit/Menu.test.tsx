import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useRef, useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { MenuEntry } from "./Menu";
import { Menu, MenuButton } from "./Menu";

afterEach(cleanup);

function entries(log: string[]): MenuEntry[] {
  return [
    { id: "open", label: "Open", icon: "external", onSelect: () => log.push("open") },
    { id: "rename", label: "Rename", shortcut: "F2", onSelect: () => log.push("rename") },
    { id: "sep", separator: true },
    { id: "share", label: "Share", disabled: true, onSelect: () => log.push("share") },
    { id: "trash", label: "Move to Trash", danger: true, onSelect: () => log.push("trash") },
  ];
}

function Harness({ log, onClosed }: { log: string[]; onClosed?: () => void }) {
  return (
    <>
      <button type="button">before</button>
      <MenuButton label="Actions" items={entries(log)}>
        More
      </MenuButton>
      <button type="button" onClick={onClosed}>
        elsewhere
      </button>
    </>
  );
}

const focusedItem = () => (document.activeElement as HTMLElement | null)?.dataset.item;
const key = (name: string) => fireEvent.keyDown(document.activeElement ?? document.body, { key: name });

describe("Menu", () => {
  it("takes the focus on the first enabled item and moves over enabled items only, wrapping", () => {
    render(<Harness log={[]} />);
    fireEvent.click(screen.getByRole("button", { name: "More" }));
    expect(screen.getByRole("menu", { name: "Actions" })).toBeTruthy();
    expect(focusedItem()).toBe("open");
    const steps: Array<[string, string]> = [
      ["ArrowDown", "rename"],
      ["ArrowDown", "trash"], // the disabled "Share" is skipped
      ["ArrowDown", "open"], // wraps to the top
      ["ArrowUp", "trash"], // and back to the end
      ["Home", "open"],
      ["End", "trash"],
      ["r", "rename"], // type-ahead
      ["m", "trash"],
    ];
    for (const [name, expected] of steps) {
      key(name);
      expect(focusedItem(), `after ${name}`).toBe(expected);
    }
  });

  it.each([["Enter"], [" "]])("chooses the focused item with %j, closes and gives the focus back to the button", (name) => {
    const log: string[] = [];
    render(<Harness log={log} />);
    const button = screen.getByRole("button", { name: "More" });
    button.focus();
    fireEvent.click(button);
    key("ArrowDown");
    key(name);
    expect(log).toEqual(["rename"]);
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(button);
  });

  it("does nothing for a disabled item, by click or by key", () => {
    const log: string[] = [];
    render(<Harness log={log} />);
    fireEvent.click(screen.getByRole("button", { name: "More" }));
    const share = screen.getByRole("menuitem", { name: "Share" });
    expect(share.getAttribute("aria-disabled")).toBe("true");
    fireEvent.click(share);
    fireEvent.keyDown(share, { key: "Enter" });
    expect(log).toEqual([]);
    expect(screen.getByRole("menu")).toBeTruthy();
  });

  it("closes on Escape and returns the focus to the button that opened it", () => {
    render(<Harness log={[]} />);
    const button = screen.getByRole("button", { name: "More" });
    button.focus();
    fireEvent.keyDown(button, { key: "ArrowDown" });
    expect(focusedItem()).toBe("open");
    key("Escape");
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(button);
    expect(button.getAttribute("aria-expanded")).toBe("false");
  });

  it("closes on a press outside, but a press on its own button toggles it", () => {
    render(<Harness log={[]} />);
    const button = screen.getByRole("button", { name: "More" });
    fireEvent.click(button);
    fireEvent.mouseDown(button);
    fireEvent.click(button);
    expect(screen.queryByRole("menu")).toBeNull();
    fireEvent.click(button);
    expect(screen.getByRole("menu")).toBeTruthy();
    fireEvent.mouseDown(screen.getByRole("button", { name: "elsewhere" }));
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it("closes on Tab, so the focus never wanders into the page behind it", () => {
    render(<Harness log={[]} />);
    const button = screen.getByRole("button", { name: "More" });
    button.focus();
    fireEvent.click(button);
    key("Tab");
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(button);
  });

  it("marks the checked item of a choice and starts on it", () => {
    const pick = vi.fn();
    render(
      <MenuButton
        label="Sort"
        items={[
          { id: "name", label: "Name", checked: false, onSelect: () => pick("name") },
          { id: "size", label: "Size", checked: true, onSelect: () => pick("size") },
        ]}
      >
        Sort
      </MenuButton>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Sort" }));
    const radios = screen.getAllByRole("menuitemradio");
    expect(radios.map((item) => item.getAttribute("aria-checked"))).toEqual(["false", "true"]);
    expect(focusedItem()).toBe("size");
  });

  it("opens at a point for a context menu, and Escape gives the focus back to the element that had it", () => {
    function Context() {
      const [at, setAt] = useState<{ x: number; y: number } | null>(null);
      const row = useRef<HTMLDivElement>(null);
      return (
        <>
          <div
            ref={row}
            tabIndex={0}
            data-testid="row"
            onContextMenu={(event) => {
              event.preventDefault();
              setAt({ x: event.clientX, y: event.clientY });
            }}
          >
            report.pdf
          </div>
          {at && <Menu label="report.pdf" anchor={at} items={entries([])} onClose={() => setAt(null)} />}
        </>
      );
    }
    render(<Context />);
    const row = screen.getByTestId("row");
    row.focus();
    fireEvent.contextMenu(row, { clientX: 40, clientY: 50 });
    const menu = screen.getByRole("menu", { name: "report.pdf" });
    expect(menu.style.left).toBe("40px");
    expect(menu.style.top).toBe("50px");
    expect(focusedItem()).toBe("open");
    key("Escape");
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(row);
  });

  it("Escape closes only the menu when another layer is open under it", () => {
    const outer = vi.fn();
    render(<Harness log={[]} />);
    window.addEventListener("keydown", outer);
    fireEvent.click(screen.getByRole("button", { name: "More" }));
    key("Escape");
    expect(outer).not.toHaveBeenCalled();
    key("Escape");
    expect(outer).toHaveBeenCalledTimes(1);
    window.removeEventListener("keydown", outer);
  });

  it("closes when the page scrolls under it", () => {
    render(<Harness log={[]} />);
    fireEvent.click(screen.getByRole("button", { name: "More" }));
    act(() => {
      window.dispatchEvent(new Event("scroll"));
    });
    expect(screen.queryByRole("menu")).toBeNull();
  });
});
