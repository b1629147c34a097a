import type { CSSProperties, Ref } from "react";
import { useLang } from "../useLang";
import type { PopoverPosition } from "./placement";
import type { TourStep } from "./tourSteps";
import { Button } from "../../kit/Button";

interface TourPopoverProps {
  step: TourStep;
  /** Counted from 0. */
  index: number;
  count: number;
  position: PopoverPosition;
  onSkip: () => void;
  onBack: () => void;
  onNext: () => void;
  ref?: Ref<HTMLDivElement>;
}

function positionStyle(position: PopoverPosition): CSSProperties {
  if (position.kind === "center") return { width: position.width };
  const { top, left, right, bottom, width } = position;
  return { top, left, right, bottom, width };
}

/** The tour card: counter, title, body, progress dots and the Skip / Back / Next actions. */
export function TourPopover({ step, index, count, position, onSkip, onBack, onNext, ref }: TourPopoverProps) {
  const { t } = useLang();
  const last = index === count - 1;
  const counter = t("tour.step", "{n} of {m}").replace("{n}", String(index + 1)).replace("{m}", String(count));
  return (
    <div
      ref={ref}
      className={position.kind === "center" ? "tour__pop tour__pop--center" : "tour__pop"}
      style={positionStyle(position)}
      data-step={index + 1}
    >
      <div className="tour__counter">{counter}</div>
      <h2 className="tour__title" id="tour-title">
        {t(step.titleKey, step.title)}
      </h2>
      <p className="tour__body" id="tour-body">
        {t(step.bodyKey, step.body)}
      </p>
      <div className="tour__dots" aria-hidden="true">
        {Array.from({ length: count }, (_, dot) => (
          <span key={dot} className={dot === index ? "tour__dot tour__dot--on" : "tour__dot"} />
        ))}
      </div>
      <div className="tour__actions">
        <button type="button" className="tour__skip" onClick={onSkip}>
          {t("tour.skip", "Skip")}
        </button>
        <span className="tour__spacer" />
        {index > 0 && (
          <Button onClick={onBack}>
            {t("tour.back", "Back")}
          </Button>
        )}
        <Button variant="accent" data-tour-primary onClick={onNext}>
          {last ? t("tour.finish", "Done") : t("tour.next", "Next")}
        </Button>
      </div>
    </div>
  );
}
