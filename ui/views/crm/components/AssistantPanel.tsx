import { TypingIndicator } from "../../../cloud/TypingIndicator";
import { formatTokenCount } from "../../../cloud/tokenCounts";
import { Icon } from "../../../kit/Icon";
import type { IconName } from "../../../kit/Icon";
import type { CrmAi } from "../hooks/useCrmAi";
import type { CrmText } from "../hooks/useCrmText";
import type { CrmTextKey } from "../dictionary";
import type { ActionId } from "../model/ai";
import { ACTION_IDS, badgeOf, leadScore } from "../model/ai";

const ACTIONS: Readonly<Record<ActionId, { label: CrmTextKey; sub: CrmTextKey; icon: IconName }>> = {
  summary: { label: "crm.act.summarize", sub: "crm.act.summarizeSub", icon: "text" },
  draft: { label: "crm.act.draft", sub: "crm.act.draftSub", icon: "mail" },
  score: { label: "crm.act.score", sub: "crm.act.scoreSub", icon: "sparkle" },
  next: { label: "crm.act.next", sub: "crm.act.nextSub", icon: "spark" },
};

interface AssistantPanelProps {
  text: CrmText;
  ai: CrmAi;
  hasContact: boolean;
  /** Each action's estimate for the selected contact. */
  estimates: Record<ActionId, number>;
}

/** The four AI actions on the selected contact and their answers. */
export function AssistantPanel({ text, ai, hasContact, estimates }: AssistantPanelProps) {
  const shown = ACTION_IDS.filter((id) => {
    const state = ai.states[id];
    return state.text !== "" || state.error !== null || state.loading;
  });
  return (
    <aside className="crm-assistant" aria-label={text("crm.assistant.label")}>
      <h2 className="crm-assistant__title">
        CRM <b>{text("crm.assistant.name")}</b>
      </h2>
      <div className="crm-actions">
        {ACTION_IDS.map((id) => {
          const state = ai.states[id];
          const side = state.loading
            ? text("crm.act.running")
            : state.done && state.tokens !== undefined
              ? text("crm.act.tokUsed", { n: formatTokenCount(state.tokens) })
              : hasContact
                ? text("crm.act.tokEst", { n: formatTokenCount(estimates[id]) })
                : "";
          return (
            <button key={id} type="button" className="crm-action" data-action={id} disabled={!hasContact || state.loading} onClick={() => ai.run(id)}>
              <Icon name={ACTIONS[id].icon} size={14} />
              <span className="crm-action__text">
                <span className="crm-action__label">{text(ACTIONS[id].label)}</span>
                <span className="crm-action__sub">{text(ACTIONS[id].sub)}</span>
              </span>
              <span className="crm-action__cost">{side}</span>
            </button>
          );
        })}
      </div>
      <div className="crm-thread" aria-live="polite">
        {shown.length === 0 ? (
          <p className="crm-bubble crm-bubble--hint">{text(hasContact ? "crm.thread.hintSel" : "crm.thread.hintNone")}</p>
        ) : (
          shown.map((id) => {
            const state = ai.states[id];
            const score = id === "score" ? leadScore(state.text) : null;
            return (
              <div key={id} className="crm-bubble" data-answer={id}>
                <div className="crm-bubble__head">
                  <b>{text(ACTIONS[id].label)}</b>
                  {score !== null && <span className={`crm-badge crm-badge--${badgeOf(score)}`}>{text(`crm.badge.${badgeOf(score)}`)}</span>}
                  {state.done && state.model !== undefined && (
                    <span className="crm-muted">
                      {text("crm.cloud")}
                      {state.model}
                    </span>
                  )}
                </div>
                {state.error !== null ? (
                  <p className="crm-error">{state.error}</p>
                ) : state.loading && state.text === "" ? (
                  <TypingIndicator />
                ) : (
                  <p className="crm-bubble__text">{state.text}</p>
                )}
                {state.done && state.tokens !== undefined && <p className="crm-cost">{text("crm.thread.costUsed", { n: formatTokenCount(state.tokens) })}</p>}
              </div>
            );
          })
        )}
      </div>
      <p className="crm-assistant__foot">{text("crm.localnote")}</p>
    </aside>
  );
}
