import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { EmptyState } from "./EmptyState";

afterEach(cleanup);

describe("EmptyState", () => {
  it("shows the icon, title, body and action it is given, and nothing for those it is not", () => {
    const { container, rerender } = render(<EmptyState icon="folder" title="No files here" body="Pick a folder." action={<button type="button">Choose</button>} />);
    expect(screen.getByRole("heading", { name: "No files here" })).toBeTruthy();
    expect(screen.getByText("Pick a folder.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Choose" })).toBeTruthy();
    expect(container.querySelector("svg[data-icon='folder']")).not.toBeNull();
    rerender(<EmptyState title="Nothing yet" />);
    expect(container.querySelector("svg, p, button")).toBeNull();
  });
});
