import { useCallback, useMemo, useState } from "react";
import type { LoggedRequest } from "../../../cloud/requestLog";
import { clearRequestLog } from "../../../cloud/requestLog";
import { saveExport } from "../../../export";
import { Button } from "../../../kit/Button";
import type { DataColumn } from "../../../kit/DataTable";
import { DataTable } from "../../../kit/DataTable";
import { Icon } from "../../../kit/Icon";
import { useConfirm } from "../../../kit/useConfirm";
import { formatSize } from "../../../platform/format";
import { useLang } from "../../../shell/useLang";
import { useModules } from "../../../shell/useModules";
import { viewLabel } from "../../../shell/viewRegistry";
import type { ViewId } from "../../../shell/viewRegistry";
import type { SettingsText } from "../hooks/useSettingsText";
import { useSettingsText } from "../hooks/useSettingsText";
import { useRequestLog } from "../hooks/useRequestLog";
import { useTransientNote } from "../hooks/useTransientNote";
import type { Total } from "../model/aiActivity";
import { logJson, logTime, newestFirst, searchLog, totalsPerMonth, totalsPerView } from "../model/aiActivity";
import { AiRequestDetail } from "./AiRequestDetail";
import { SettingRow } from "./SettingRow";
import { StatusNote } from "./StatusNote";
import { SearchInput } from "../../../kit/SearchInput";

const grouping = new Intl.NumberFormat("en-US");
const NOTE_MS = 3_500;
const ROW_HEIGHT = 32;

/** Tall enough for a few rows and the empty note, at most about nine rows; longer lists scroll. */
const tableHeight = (rows: number) => 48 + ROW_HEIGHT * Math.min(9, Math.max(3, rows));

function outcomeText(entry: LoggedRequest, text: SettingsText): string {
  switch (entry.outcome.kind) {
    case "answered":
      return text("settings.ai.outcome.answered");
    case "failed":
      return text("settings.ai.outcome.failed");
    default:
      return text("settings.ai.outcome.stopped");
  }
}

function columnsOf(text: SettingsText, viewName: (id: string) => string): DataColumn<LoggedRequest>[] {
  return [
    { id: "time", header: text("settings.ai.col.time"), width: 132, cell: (entry) => logTime(entry.time), sortKey: (entry) => entry.time, firstDirection: "descending" },
    { id: "view", header: text("settings.ai.col.view"), width: 110, cell: (entry) => viewName(entry.view), sortKey: (entry) => viewName(entry.view) },
    {
      id: "question",
      header: text("settings.ai.col.question"),
      minWidth: 160,
      cell: (entry) => (
        <span className="settings-ai__question">
          {entry.excerpts.length > 0 && <Icon name="file" size={12} />}
          {entry.withheld === true ? text("settings.ai.withheld") : (entry.messages.at(-1)?.content ?? "")}
        </span>
      ),
    },
    {
      id: "tokens",
      header: text("settings.ai.col.tokens"),
      width: 78,
      align: "end",
      cell: (entry) => grouping.format(entry.chargedTokens),
      sortKey: (entry) => entry.chargedTokens,
      firstDirection: "descending",
    },
    {
      id: "outcome",
      header: text("settings.ai.col.outcome"),
      width: 96,
      cell: (entry) => <span className={`settings-ai__outcome settings-ai__outcome--${entry.outcome.kind}`}>{outcomeText(entry, text)}</span>,
    },
  ];
}

function Totals({ title, totals, label, testId, text }: { title: string; totals: readonly Total[]; label(key: string): string; testId: string; text: SettingsText }) {
  return (
    <div className="settings-ai__totals" data-testid={testId}>
      <div className="settings-ai__totals-title">{title}</div>
      <table>
        <tbody>
          {totals.map((total) => (
            <tr key={total.key} data-key={total.key}>
              <th scope="row">{label(total.key)}</th>
              <td className="settings-ai__count">{text("settings.ai.totals.count", { n: grouping.format(total.requests) })}</td>
              <td className="settings-ai__tokens">{grouping.format(total.tokens)}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

/** "08/2026" for "2026-08". */
const monthLabel = (key: string) => `${key.slice(5)}/${key.slice(0, 4)}`;

/** The logged requests: searched, opened, summed, exported and cleared. */
export function AiRequestLog() {
  const text = useSettingsText();
  const { t } = useLang();
  const { modules } = useModules();
  const confirm = useConfirm();
  const { log, loaded } = useRequestLog();
  const [query, setQuery] = useState("");
  const [opened, setOpened] = useState<LoggedRequest | null>(null);
  const [note, showNote] = useTransientNote(NOTE_MS);

  const viewName = useCallback(
    (id: string) => (id === "" ? text("settings.ai.unknownView") : viewLabel(t, id as ViewId, modules)),
    [modules, t, text],
  );
  const columns = useMemo(() => columnsOf(text, viewName), [text, viewName]);
  const ordered = useMemo(() => newestFirst(log), [log]);
  const shown = useMemo(() => searchLog(ordered, query, viewName), [ordered, query, viewName]);
  const perView = useMemo(() => totalsPerView(log), [log]);
  const perMonth = useMemo(() => totalsPerMonth(log), [log]);
  const size = useMemo(() => log.reduce((sum, entry) => sum + entry.size, 0), [log]);

  const exportLog = async () => {
    const outcome = await saveExport(logJson(log), "korvane-ai-requests.json");
    if (outcome.status === "saved") showNote(text("settings.ai.exported", { path: outcome.path }));
    else if (outcome.status === "failed") showNote(outcome.message, true);
  };
  const clear = async () => {
    const sure = await confirm({
      danger: true,
      title: text("settings.ai.clear.title"),
      message: text("settings.ai.clear.msg", { n: grouping.format(log.length) }),
      confirmLabel: text("settings.ai.clear"),
      cancelLabel: text("settings.cancel"),
    });
    if (!sure) return;
    await clearRequestLog();
    showNote(text("settings.ai.cleared"));
  };

  return (
    <SettingRow
      row="ai.requests"
      title={text("settings.ai.requests")}
      description={loaded ? text("settings.ai.requests.desc", { n: grouping.format(log.length), size: formatSize(size) }) : undefined}
      control={
        <div className="settings-ai__actions">
          <Button size="sm" icon="download" disabled={log.length === 0} onClick={() => void exportLog()} data-testid="ai-log-export">
            {text("settings.ai.export")}
          </Button>
          <Button size="sm" variant="danger" disabled={log.length === 0} onClick={() => void clear()} data-testid="ai-log-clear">
            {text("settings.ai.clear")}
          </Button>
        </div>
      }
    >
      <StatusNote note={note} />
      <div className="settings-ai" data-testid="ai-log" data-count={log.length} data-loaded={loaded || undefined}>
        <SearchInput value={query} onValueChange={setQuery} label={text("settings.ai.search")} className="settings-ai__search" />
        <div className="settings-ai__table" style={{ height: tableHeight(shown.length) }}>
          <DataTable
            rows={shown}
            columns={columns}
            getRowId={(entry: LoggedRequest) => entry.id}
            label={text("settings.ai.table")}
            rowHeight={ROW_HEIGHT}
            onOpen={(entry: LoggedRequest) => setOpened(entry)}
            onRowClick={(entry) => setOpened(entry)}
            rowAttributes={(entry: LoggedRequest) => ({ "data-request": entry.id })}
            empty={<p className="settings-ai__empty">{text(log.length === 0 ? "settings.ai.empty" : "settings.ai.noMatch")}</p>}
          />
        </div>
        {log.length > 0 && (
          <div className="settings-ai__sums">
            <Totals title={text("settings.ai.totals.view")} totals={perView} label={viewName} testId="ai-totals-view" text={text} />
            <Totals title={text("settings.ai.totals.month")} totals={perMonth} label={monthLabel} testId="ai-totals-month" text={text} />
          </div>
        )}
      </div>
      {opened !== null && <AiRequestDetail entry={opened} viewName={viewName(opened.view)} onClose={() => setOpened(null)} />}
    </SettingRow>
  );
}
