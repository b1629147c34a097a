import type { CrmText } from "../hooks/useCrmText";
import type { StageId } from "../model/types";

/** The stage's label in the stage's colour. */
export function StageTag({ stage, text }: { stage: StageId; text: CrmText }) {
  return <span className={`crm-stage crm-stage--${stage}`}>{text(`crm.stage.${stage}`)}</span>;
}
