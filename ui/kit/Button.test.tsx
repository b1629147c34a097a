import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Button } from "./Button";

afterEach(cleanup);

describe("Button", () => {
  it.each([
    [{}, "pill"],
    [{ variant: "accent" as const }, "pill pill--accent"],
    [{ variant: "danger" as const, size: "sm" as const }, "pill pill--danger pill--sm"],
    [{ variant: "ghost" as const, className: "extra" }, "pill pill--ghost extra"],
  ])("%o draws as %s", (props, classes) => {
    render(<Button {...props}>Go</Button>);
    expect(screen.getByRole("button", { name: "Go" }).className).toBe(classes);
  });

  it("is a plain button (not a form submit) unless asked, and a disabled one does not act", () => {
    const act = vi.fn();
    render(
      <form onSubmit={act}>
        <Button icon="trash" disabled onClick={act}>
          Delete
        </Button>
      </form>,
    );
    const button = screen.getByRole("button", { name: "Delete" });
    expect(button.getAttribute("type")).toBe("button");
    expect(button.querySelector("svg[data-icon='trash']")?.getAttribute("aria-hidden")).toBe("true");
    fireEvent.click(button);
    expect(act).not.toHaveBeenCalled();
  });
});
