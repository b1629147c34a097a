// The five steps of the guided tour. A step without a target has no spotlight: its popover sits in
// the middle of an evenly dimmed window.

export type Place = "center" | "right" | "left" | "top" | "bottom";

export interface TourStep {
  /** Selector of the element to spotlight. */
  readonly target?: string;
  readonly titleKey: string;
  readonly title: string;
  readonly bodyKey: string;
  readonly body: string;
  readonly place?: Place;
}

export const tourSteps: readonly TourStep[] = [
  {
    titleKey: "tour.welcome.title",
    title: "Welcome to Korvane",
    bodyKey: "tour.welcome.body",
    body: "Your files stay on your device; AI runs in the cloud, metered by tokens (zero-retention). Here's a 30-second tour.",
    place: "center",
  },
  {
    target: ".rail",
    titleKey: "tour.apps.title",
    title: "Your apps",
    bodyKey: "tour.apps.body",
    body: "Switch between Files, AI Chat and more here. Turn on additional apps from “All apps”.",
    place: "right",
  },
  {
    target: ".chip.token",
    titleKey: "tour.tokens.title",
    title: "Your tokens",
    bodyKey: "tour.tokens.body",
    body: "This is your token balance. You get free tokens automatically each day — buy more anytime by clicking the chip.",
    place: "bottom",
  },
  {
    target: ".avrow",
    titleKey: "tour.settings.title",
    title: "Settings & language",
    bodyKey: "tour.settings.body",
    body: "Open Settings from your avatar to switch language (English / Tiếng Việt), theme, and more.",
    place: "right",
  },
  {
    titleKey: "tour.done.title",
    title: "You're all set",
    bodyKey: "tour.done.body",
    body: "That's it! You can reopen this tour anytime from the “?” button or Settings.",
    place: "center",
  },
];

/** Emitted by the title bar's "?" button; restarts the tour at its first step. */
export const START_TOUR_EVENT = "korvane:start-tour";

/** The dialog's accessible name, the same in every display language. */
export const TOUR_DIALOG_NAME = "Product tour";
