import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetEncryptedStateCache } from "../../data/encryptedState";
import { getSetting, setSetting } from "../../data/settings";
import { setHostBridgeForTests } from "../../platform/host";
import { FakeBridge } from "../../test/fakeBridge";
import { withLockedHost } from "../../test/hostFixtures";
import { shellDictionary } from "../dictionary";
import { renderInShell, useCleanShellTests } from "../testSupport";
import { ProductTour } from "./ProductTour";
import type { Rect } from "./placement";
import { tourSteps } from "./tourSteps";

useCleanShellTests();

beforeEach(() => {
  vi.useFakeTimers();
  window.innerWidth = 1280;
  window.innerHeight = 800;
});

afterEach(() => {
  vi.useRealTimers();
});

/** Where the shell's tour targets sit; tests move them or take them away. */
const targets: Record<string, Rect | null> = {};

function placeTargets() {
  targets.rail = { top: 44, left: 0, width: 54, height: 731 };
  targets.chip = { top: 8, left: 1010, width: 120, height: 28 };
  targets.avrow = { top: 725, left: 7, width: 40, height: 40 };
}

function Targets() {
  const measured = (name: string) => (element: HTMLElement | null) => {
    if (!element) return;
    element.getBoundingClientRect = () => {
      const rect = targets[name] ?? { top: 0, left: 0, width: 0, height: 0 };
      return DOMRect.fromRect({ x: rect.left, y: rect.top, width: rect.width, height: rect.height });
    };
  };
  return (
    <>
      <nav className="rail" ref={measured("rail")} />
      <button type="button" className="chip token" ref={measured("chip")} />
      <div className="avrow" ref={measured("avrow")} />
    </>
  );
}

function renderTour() {
  placeTargets();
  return renderInShell(
    <>
      <Targets />
      <ProductTour />
    </>,
  );
}

/** Lets timers up to `ms` fire and the settings reads they wait for answer. */
async function pass(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

const dialog = () => screen.queryByRole("dialog", { name: "Product tour" });
const counter = () => document.querySelector(".tour__counter")?.textContent ?? null;
const button = (name: string) => screen.queryByRole("button", { name });
const click = async (name: string) => {
  const found = button(name);
  if (!found) throw new Error(`no ${name} button`);
  fireEvent.click(found);
  await pass(0);
};
const startTour = async () => {
  window.dispatchEvent(new Event("korvane:start-tour"));
  await pass(0);
};
const key = async (name: string, target: Element = document.activeElement ?? document.body) => {
  fireEvent.keyDown(target, { key: name });
  await pass(0);
};
const seen = () => getSetting<unknown>("tour.seen", "unset");

describe("first start", () => {
  it("opens 700 ms after mount; Skip writes tour.seen and the next start stays closed", async () => {
    const first = renderTour();
    await pass(699);
    expect(dialog()).toBeNull();
    await pass(1);
    expect(dialog()).not.toBeNull();
    expect(counter()).toBe("1 of 5");
    expect(screen.getByRole("heading").textContent).toBe("Welcome to Korvane");
    expect(document.activeElement?.textContent).toBe("Next");

    await click("Skip");
    expect(dialog()).toBeNull();
    expect(await seen()).toBe(true);

    first.unmount();
    renderTour();
    await pass(5000);
    expect(dialog()).toBeNull();
  });

  it.each<[string, unknown, boolean]>([
    ["never written", undefined, true],
    ["false", false, true],
    ["true", true, false],
    ["not a boolean", "yes", true],
  ])("with tour.seen %s opens: %s", async (_case, stored, opens) => {
    if (stored !== undefined) await setSetting("tour.seen", stored);
    renderTour();
    await pass(700);
    expect(dialog() !== null).toBe(opens);
  });

  it("does not rewind a tour the user already started from the help button", async () => {
    renderTour();
    await pass(100);
    await startTour();
    await click("Next");
    await pass(1000);
    expect(counter()).toBe("2 of 5");
  });
});

describe("a locked start", () => {
  afterEach(() => {
    setHostBridgeForTests(undefined);
    resetEncryptedStateCache();
  });

  it("does not open by itself, since it cannot know the tour was seen; the help button still opens it", async () => {
    const bridge = new FakeBridge();
    withLockedHost(bridge);
    setHostBridgeForTests(bridge);
    resetEncryptedStateCache();
    renderTour();
    await pass(5000);
    expect(dialog()).toBeNull();
    await startTour();
    expect(counter()).toBe("1 of 5");
  });
});

describe("moving through the tour", () => {
  it.each([
    [1, "Welcome to Korvane", false, "Next"],
    [2, "Your apps", true, "Next"],
    [3, "Your tokens", true, "Next"],
    [4, "Settings & language", true, "Next"],
    [5, "You're all set", true, "Done"],
  ])("step %d: %s, Back shown %s, primary %s", async (step, title, hasBack, primary) => {
    await setSetting("tour.seen", true);
    renderTour();
    await startTour();
    for (let n = 1; n < step; n++) await click("Next");
    expect(counter()).toBe(`${step} of 5`);
    expect(screen.getByRole("heading").textContent).toBe(title);
    expect(button("Back") !== null).toBe(hasBack);
    expect(button(primary)).not.toBeNull();
    expect(document.querySelectorAll(".tour__dot").length).toBe(5);
    expect(document.querySelector(".tour__dot--on")).toBe(document.querySelectorAll(".tour__dot")[step - 1]);
  });

  it("Back goes one step back; Done on the last step finishes and writes tour.seen", async () => {
    renderTour();
    await startTour();
    await click("Next");
    await click("Next");
    await click("Back");
    expect(counter()).toBe("2 of 5");
    for (let n = 2; n < 5; n++) await click("Next");
    expect(await seen()).toBe("unset");
    await click("Done");
    expect(dialog()).toBeNull();
    expect(await seen()).toBe(true);
  });

  it("the help button restarts at step 1 mid-tour and after the tour was finished", async () => {
    await setSetting("tour.seen", true);
    renderTour();
    await pass(1000);
    expect(dialog()).toBeNull();
    await startTour();
    await click("Next");
    await click("Next");
    expect(counter()).toBe("3 of 5");
    await startTour();
    expect(counter()).toBe("1 of 5");
    await click("Skip");
    await startTour();
    expect(counter()).toBe("1 of 5");
  });
});

describe("keyboard", () => {
  it.each<[string, string[], string | null]>([
    ["Right Arrow goes on", ["ArrowRight", "ArrowRight"], "3 of 5"],
    ["Enter goes on", ["Enter"], "2 of 5"],
    ["Left Arrow goes back", ["ArrowRight", "ArrowRight", "ArrowLeft"], "2 of 5"],
    ["Left Arrow stops at step 1", ["ArrowLeft", "ArrowLeft"], "1 of 5"],
    ["Escape finishes", ["ArrowRight", "Escape"], null],
    ["Right Arrow on the last step finishes", ["ArrowRight", "ArrowRight", "ArrowRight", "ArrowRight", "ArrowRight"], null],
    ["other keys do nothing", ["a", "ArrowDown", " "], "1 of 5"],
  ])("%s", async (_case, keys, expected) => {
    renderTour();
    await startTour();
    for (const name of keys) await key(name, document.body);
    expect(counter()).toBe(expected);
    expect(await seen()).toBe(expected === null ? true : "unset");
  });

  it("Enter on a focused button does that button's action only", async () => {
    renderTour();
    await startTour();
    await click("Next");
    await click("Next");
    const back = button("Back");
    if (!back) throw new Error("no Back button");
    back.focus();
    // The browser turns Enter on a button into a click; the tour must not also go on.
    await key("Enter", back);
    fireEvent.click(back);
    await pass(0);
    expect(counter()).toBe("2 of 5");
  });

  it("leaves keys typed into another dialog over the tour alone", async () => {
    renderTour();
    await startTour();
    const other = document.createElement("div");
    other.setAttribute("role", "dialog");
    const field = document.createElement("input");
    other.append(field);
    document.body.append(other);
    try {
      for (const name of ["Enter", "ArrowRight", "Escape"]) await key(name, field);
      expect(counter()).toBe("1 of 5");
    } finally {
      other.remove();
    }
  });

  it("keeps Tab among the tour's buttons", async () => {
    renderTour();
    await startTour();
    await click("Next");
    const skip = button("Skip");
    const next = button("Next");
    next?.focus();
    await key("Tab");
    expect(document.activeElement).toBe(skip);
    fireEvent.keyDown(document.activeElement ?? document.body, { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(next);
  });
});

describe("spotlight and popover", () => {
  const spot = () => {
    const element = document.querySelector<HTMLElement>(".tour__spot");
    if (!element) return null;
    const { top, left, width, height } = element.style;
    return { top, left, width, height };
  };
  const popover = () => document.querySelector<HTMLElement>(".tour__pop");

  it("spotlights each step's target and places the card beside it", async () => {
    renderTour();
    await startTour();
    expect(spot()).toBeNull();
    expect(document.querySelector(".tour__dim")).not.toBeNull();
    expect(popover()?.classList.contains("tour__pop--center")).toBe(true);

    const dim = document.querySelector(".tour__dim");
    await click("Next");
    expect(spot()).toEqual({ top: "38px", left: "-6px", width: "66px", height: "743px" });
    // A new element, so that it does not glide in from where the dimmed layer was.
    expect(document.querySelector(".tour__spot")).not.toBe(dim);
    expect(document.querySelector(".tour__dim")).toBeNull();
    expect([popover()?.style.top, popover()?.style.left, popover()?.style.width]).toEqual(["38px", "74px", "300px"]);

    await click("Next");
    expect(spot()).toEqual({ top: "2px", left: "1004px", width: "132px", height: "40px" });
    // Under the chip, kept inside the window's right edge.
    expect([popover()?.style.top, popover()?.style.left]).toEqual(["56px", "968px"]);

    await click("Next");
    expect(spot()).toEqual({ top: "719px", left: "1px", width: "52px", height: "52px" });
    expect([popover()?.style.top, popover()?.style.left]).toEqual(["719px", "67px"]);

    await click("Next");
    expect(spot()).toBeNull();
    expect(popover()?.classList.contains("tour__pop--center")).toBe(true);
  });

  it("keeps the card of the avatar step inside the window's bottom edge", async () => {
    Object.defineProperty(HTMLElement.prototype, "getBoundingClientRect", {
      configurable: true,
      writable: true,
      value(this: HTMLElement) {
        return DOMRect.fromRect({ x: 0, y: 0, width: 300, height: this.classList.contains("tour__pop") ? 180 : 0 });
      },
    });
    try {
      renderTour();
      await startTour();
      for (let n = 1; n < 4; n++) await click("Next");
      expect(spot()).toEqual({ top: "719px", left: "1px", width: "52px", height: "52px" });
      expect([popover()?.style.top, popover()?.style.bottom, popover()?.style.left]).toEqual(["", "12px", "67px"]);
    } finally {
      Reflect.deleteProperty(HTMLElement.prototype, "getBoundingClientRect");
    }
  });

  it("follows the rail when the window is resized", async () => {
    renderTour();
    await startTour();
    await click("Next");
    targets.rail = { top: 44, left: 0, width: 54, height: 500 };
    window.innerHeight = 569;
    await act(async () => {
      window.dispatchEvent(new Event("resize"));
    });
    expect(spot()).toEqual({ top: "38px", left: "-6px", width: "66px", height: "512px" });
  });

  it("centres the card without a spotlight when the target is missing", async () => {
    renderTour();
    targets.chip = null;
    await startTour();
    await click("Next");
    await click("Next");
    expect(counter()).toBe("3 of 5");
    expect(spot()).toBeNull();
    expect(document.querySelector(".tour__dim")).not.toBeNull();
    expect(popover()?.classList.contains("tour__pop--center")).toBe(true);
  });
});

describe("texts", () => {
  it("speaks Vietnamese", async () => {
    await setSetting("lang", "vi");
    renderTour();
    await startTour();
    expect(counter()).toBe("1 / 5");
    expect(screen.getByRole("heading").textContent).toBe("Chào mừng đến Korvane");
    expect(button("Bỏ qua")).not.toBeNull();
    await click("Tiếp");
    expect(button("Quay lại")).not.toBeNull();
    for (let n = 2; n < 5; n++) await click("Tiếp");
    expect(screen.getByRole("heading").textContent).toBe("Xong rồi!");
    expect(button("Xong")).not.toBeNull();
  });

  it("uses the English dictionary texts as each step's fallback", () => {
    const english: Readonly<Record<string, string>> = shellDictionary.en;
    for (const step of tourSteps) {
      expect(english[step.titleKey]).toBe(step.title);
      expect(english[step.bodyKey]).toBe(step.body);
    }
  });
});
