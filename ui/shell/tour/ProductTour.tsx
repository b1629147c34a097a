import { useEffect, useRef } from "react";
import { placePopover } from "./placement";
import { TourPopover } from "./TourPopover";
import { TOUR_DIALOG_NAME, tourSteps } from "./tourSteps";
import { useMeasuredHeight } from "./useMeasuredHeight";
import { useSpotlight } from "./useSpotlight";
import { useTour } from "./useTour";
import { useTourFocus } from "./useTourFocus";
import { useTourKeys } from "./useTourKeys";
import "./tour.css";

/**
 * The guided tour over the whole window: a spotlight on the step's target and the step's card.
 * `onBusyChange` hears whether the tour is open or may still open by itself on this start.
 */
export function ProductTour({ onBusyChange }: { onBusyChange?: (busy: boolean) => void } = {}) {
  const tour = useTour(tourSteps.length);
  useEffect(() => onBusyChange?.(tour.busy), [onBusyChange, tour.busy]);
  const dialog = useRef<HTMLDivElement>(null);
  const [popover, popoverHeight] = useMeasuredHeight();
  const step = tourSteps[tour.step];
  const { spot, viewport } = useSpotlight(step?.target, tour.open);
  useTourKeys(tour.open, dialog, tour);
  useTourFocus(tour.open, dialog);

  if (!tour.open || step === undefined) return null;
  return (
    <div
      ref={dialog}
      className="tour"
      role="dialog"
      aria-modal="true"
      aria-label={TOUR_DIALOG_NAME}
      aria-describedby="tour-title tour-body"
    >
      {/* Keyed apart: reusing the dimmed layer's element would slide the new spotlight in from the corner. */}
      {spot === null ? (
        <div key="dim" className="tour__dim" />
      ) : (
        <div
          key="spot"
          className="tour__spot"
          style={{ top: spot.top, left: spot.left, width: spot.width, height: spot.height }}
        />
      )}
      <TourPopover
        ref={popover}
        step={step}
        index={tour.step}
        count={tourSteps.length}
        position={placePopover(spot, step.place, viewport, popoverHeight)}
        onSkip={tour.finish}
        onBack={tour.back}
        onNext={tour.next}
      />
    </div>
  );
}
