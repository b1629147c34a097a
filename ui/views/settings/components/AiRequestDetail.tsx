import { aiTextIn } from "../../../cloud/aiDictionary";
import { RequestPayload } from "../../../cloud/RequestPayload";
import type { LoggedRequest } from "../../../cloud/requestLog";
import { Button } from "../../../kit/Button";
import { Dialog } from "../../../kit/Dialog";
import { useLang } from "../../../shell/useLang";
import { useSettingsText } from "../hooks/useSettingsText";
import { logTime } from "../model/aiActivity";

const grouping = new Intl.NumberFormat("en-US");

/** One logged request: when, where, what it cost, and its full text with excerpts folded by file. */
export function AiRequestDetail({ entry, viewName, onClose }: { entry: LoggedRequest; viewName: string; onClose(): void }) {
  const text = useSettingsText();
  const { locale } = useLang();
  const { outcome } = entry;
  const facts: Array<[string, string]> = [
    [text("settings.ai.col.time"), logTime(entry.time)],
    [text("settings.ai.col.view"), viewName],
    [text("settings.ai.detail.model"), entry.model || "—"],
    [text("settings.ai.detail.estimated"), `~${grouping.format(entry.estimatedTokens)}`],
    [text("settings.ai.detail.charged"), grouping.format(entry.chargedTokens)],
  ];
  return (
    <Dialog
      title={text("settings.ai.detail.title")}
      onDismiss={onClose}
      closeLabel={text("settings.ai.detail.close")}
      width={760}
      className="settings-modal settings-ai-detail"
      testId="ai-request-detail"
      actions={<Button onClick={onClose}>{text("settings.ai.detail.close")}</Button>}
    >
      <dl className="settings-ai-detail__facts">
        {facts.map(([name, value]) => (
          <div key={name}>
            <dt>{name}</dt>
            <dd>{value}</dd>
          </div>
        ))}
      </dl>
      <p className={outcome.kind === "failed" ? "settings-ai-detail__outcome settings-note--error" : "settings-ai-detail__outcome"} data-testid="ai-request-outcome">
        {outcome.kind === "answered"
          ? text("settings.ai.detail.answer", { n: grouping.format(outcome.answerChars) })
          : outcome.kind === "failed"
            ? outcome.error
            : text("settings.ai.outcome.stopped")}
        {entry.masked > 0 && ` · ${text("settings.ai.detail.masked", { n: entry.masked })}`}
      </p>
      {entry.withheld === true ? (
        <p className="settings-ai-detail__outcome" data-testid="ai-request-withheld">
          {text("settings.ai.detail.withheld")}
        </p>
      ) : (
        <div className="settings-ai-detail__payload">
          <RequestPayload messages={entry.messages} excerpts={entry.excerpts} text={aiTextIn(locale)} />
        </div>
      )}
    </Dialog>
  );
}
