import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useRef } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { DismissReason } from "./useDismiss";
import { useDismiss } from "./useDismiss";

afterEach(cleanup);

function Popup({ onDismiss, closeOnScroll }: { onDismiss(reason: DismissReason): void; closeOnScroll?: boolean }) {
  const popup = useRef<HTMLDivElement>(null);
  const opener = useRef<HTMLButtonElement>(null);
  useDismiss(true, [popup, opener], onDismiss, { closeOnScroll });
  return (
    <>
      <button ref={opener} type="button">
        open
      </button>
      <div ref={popup} data-testid="popup">
        <div data-testid="list" style={{ overflow: "auto" }} />
      </div>
      <p data-testid="page">page</p>
    </>
  );
}

describe("useDismiss", () => {
  it.each<[string, () => void, DismissReason | null]>([
    ["a press on the page", () => fireEvent.mouseDown(screen.getByTestId("page")), "outside"],
    ["a press in the popup", () => fireEvent.mouseDown(screen.getByTestId("popup")), null],
    ["a press on the control that opens it", () => fireEvent.mouseDown(screen.getByRole("button", { name: "open" })), null],
    ["Escape", () => fireEvent.keyDown(document.body, { key: "Escape" }), "escape"],
    ["another key", () => fireEvent.keyDown(document.body, { key: "a" }), null],
    ["a scroll of the page", () => act(() => void window.dispatchEvent(new Event("scroll"))), "scroll"],
    ["a scroll inside the popup", () => fireEvent.scroll(screen.getByTestId("list")), null],
    ["a window resize", () => act(() => void window.dispatchEvent(new Event("resize"))), "resize"],
  ])("%s dismisses with %s", (_, act_, reason) => {
    const onDismiss = vi.fn();
    render(<Popup onDismiss={onDismiss} />);
    act_();
    expect(onDismiss.mock.calls).toEqual(reason === null ? [] : [[reason]]);
  });

  it("keeps a popup that moves with the page open on a scroll, when asked to", () => {
    const onDismiss = vi.fn();
    render(<Popup onDismiss={onDismiss} closeOnScroll={false} />);
    act(() => void window.dispatchEvent(new Event("scroll")));
    expect(onDismiss).not.toHaveBeenCalled();
    fireEvent.mouseDown(screen.getByTestId("page"));
    expect(onDismiss).toHaveBeenCalledWith("outside");
  });

  it("stops listening once it goes away", () => {
    const onDismiss = vi.fn();
    const view = render(<Popup onDismiss={onDismiss} />);
    view.unmount();
    fireEvent.keyDown(document.body, { key: "Escape" });
    fireEvent.mouseDown(document.body);
    expect(onDismiss).not.toHaveBeenCalled();
  });
});
