import { render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { lazyView, preloadViews } from "./lazyView";

const Shown = () => <p>the view</p>;

describe("a lazy view", () => {
  it("draws nothing until its code is in, then the view", async () => {
    let deliver: (component: typeof Shown) => void = () => undefined;
    const View = lazyView(() => new Promise((done) => (deliver = done)));
    const { container } = render(<View />);
    expect(container.textContent).toBe("");
    deliver(Shown);
    expect(await screen.findByText("the view")).toBeTruthy();
  });

  it("fetches its code once however often it is preloaded and drawn", async () => {
    const load = vi.fn(() => Promise.resolve(Shown));
    const View = lazyView(load);
    await preloadViews([View, View, undefined, Shown]);
    render(<View />);
    expect(await screen.findByText("the view")).toBeTruthy();
    expect(load).toHaveBeenCalledTimes(1);
  });

  it("tries again after a fetch that failed", async () => {
    const load = vi.fn().mockRejectedValueOnce(new Error("no chunk")).mockResolvedValue(Shown);
    const View = lazyView(load);
    await expect(View.preload()).rejects.toThrow("no chunk");
    await View.preload();
    render(<View />);
    expect(await screen.findByText("the view")).toBeTruthy();
    expect(load).toHaveBeenCalledTimes(2);
  });
});
