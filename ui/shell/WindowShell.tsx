import { useState } from "react";
import { SignInDialog } from "../cloud/SignInDialog";
import { useAppearance } from "./appearance/useAppearance";
import { LockedBanner } from "./LockedBanner";
import { DailyRewardCard } from "./reward/DailyRewardCard";
import { Rail } from "./rail/Rail";
import { StatusBar } from "./StatusBar";
import { ProductTour } from "./tour/ProductTour";
import { TitleBar } from "./titlebar/TitleBar";
import { UnsavedCloseDialog } from "./titlebar/UnsavedCloseDialog";
import { ToastHost } from "./toast/ToastHost";
import { useModules } from "./useModules";
import { useNav } from "./useNav";
import { ViewBoundary } from "./ViewBoundary";

/** Title bar, rail beside the active view (toasts float over it), locked banner, status bar and the overlays. */
export function WindowShell() {
  useAppearance();
  const { active } = useNav();
  const ActiveView = useModules().views.find((view) => view.id === active)?.component;
  // One dialog at a time: a sign-in asked for while the tour is open, or before this start knows
  // whether the tour opens by itself, waits for the tour to end.
  const [tourBusy, setTourBusy] = useState(true);
  return (
    <div className="window">
      <TitleBar />
      <div className="window__body">
        <Rail />
        {/* One element per view: a view opens at its top, not at the scroll of the one before. */}
        <main key={active} className="view" data-active-view={active}>
          <ViewBoundary>{ActiveView && <ActiveView />}</ViewBoundary>
        </main>
        <ToastHost />
      </div>
      <LockedBanner />
      <StatusBar />
      <DailyRewardCard />
      <ProductTour onBusyChange={setTourBusy} />
      <SignInDialog held={tourBusy} />
      <UnsavedCloseDialog />
    </div>
  );
}
