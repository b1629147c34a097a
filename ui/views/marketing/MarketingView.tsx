import type { CSSProperties } from "react";
import { useState } from "react";
import { useDraft } from "../../data/useDraft";
import { usePaneWidth } from "../../data/usePaneWidth";
import { useRecords } from "../../data/useRecords";
import { useSetting } from "../../data/useSetting";
import { saveExport } from "../../export/save";
import { EmptyState } from "../../kit/EmptyState";
import { Icon } from "../../kit/Icon";
import { useNavTarget } from "../../shell/useNavTarget";
import { AbPanel } from "./components/AbPanel";
import { ComposeColumn } from "./components/ComposeColumn";
import { ImagePanel } from "./components/ImagePanel";
import { LeftColumn } from "./components/LeftColumn";
import { PublishPanel } from "./components/PublishPanel";
import { ResultCard } from "./components/ResultCard";
import { Splitter } from "../../kit/Splitter";
import { VariantCard } from "./components/VariantCard";
import { useFeedback } from "./hooks/useFeedback";
import { useMarketingText } from "./hooks/useMarketingText";
import { changeKept, requestOf, useStudio } from "./hooks/useStudio";
import "../../kit/surfaces.css";
import "./marketing.css";
import { DEFAULT_BRAND_KIT, parseBrandKit } from "./model/brandKit";
import { exportFileName } from "./model/exportName";
import type { ContentItem } from "./model/history";
import { HISTORY_KEY, SEED_HISTORY, parseItem } from "./model/history";
import type { ComposeOptions, ImageRatio } from "./model/options";
import { DEFAULT_CHANNELS, DEFAULT_OPTIONS, MAX_BRIEF_CHARS, SAMPLE_BRIEF, parseChannels, parseOptions, selectedChannels } from "./model/options";
import type { ComposeRequest, VariantLetter } from "./model/prompts";
import { mainEstimate, titleOf, variantEstimate } from "./model/prompts";
import type { ScheduleEntry } from "./model/schedule";
import { DEFAULT_TIME, SCHEDULE_KEY, agendaOrder, localDate, parseEntry, scheduleEntry } from "./model/schedule";
import { compareVersions } from "./model/score";

const COPIED_MS = 1600;
const PLAN_NOTE_MS = 1800;
const LETTERS: readonly VariantLetter[] = ["B", "C"];

type FeedbackName = "copyA" | "copyB" | "copyC" | "scheduled" | "draft";

const isBoolean = (stored: unknown): stored is boolean => typeof stored === "boolean";

/** Copies to the clipboard; a missing or failing clipboard changes nothing the user sees. */
function copyText(text: string): void {
  try {
    void navigator.clipboard?.writeText(text).catch(() => undefined);
  } catch {
    // No clipboard here.
  }
}

/** The marketing content studio: templates and history, the brief, and the written result. */
export function MarketingView() {
  const t = useMarketingText();
  const history = useRecords<ContentItem>(HISTORY_KEY, { seed: SEED_HISTORY, parse: parseItem });
  const schedule = useRecords<ScheduleEntry>(SCHEDULE_KEY, { parse: parseEntry });
  const brief = useDraft<string>("marketing.compose.brief", {
    empty: SAMPLE_BRIEF,
    parse: (stored) => (typeof stored === "string" ? stored : SAMPLE_BRIEF),
    toStored: (value) => value.slice(0, MAX_BRIEF_CHARS),
  });
  const [options, setOptions] = useSetting<ComposeOptions>("marketing.compose.opts", DEFAULT_OPTIONS, { parse: parseOptions });
  const [channels, setChannels] = useSetting("marketing.channels", DEFAULT_CHANNELS, { parse: parseChannels });
  const [brandKit, setBrandKit] = useSetting("marketing.brandkit", DEFAULT_BRAND_KIT, { parse: parseBrandKit });
  const [leftOpen, setLeftOpen] = useSetting("marketing.leftOpen", false, { isValid: isBoolean });
  const leftPane = usePaneWidth("marketing.leftW", 236, 200, 420);
  const midPane = usePaneWidth("marketing.midW", 352, 240, 520);
  const studio = useStudio(history);
  // Opened from the search palette: the written text shown in the studio, as a click in the history does.
  useNavTarget("marketing", (target) => {
    if (history.loading) return false;
    const item = history.items.find((candidate) => candidate.id === target.recordId);
    if (item !== undefined) studio.openItem(item);
  });
  const [ratio, setRatio] = useState<ImageRatio>("1:1");
  const [date, setDate] = useState<string | null>(() => localDate(new Date()));
  const [time, setTime] = useState(DEFAULT_TIME);
  const [feedback, showFeedback] = useFeedback<FeedbackName, string>();

  const { result, variants } = studio;
  const form: ComposeRequest = { ...options, brief: brief.value };
  const resultRequest = result === null ? null : requestOf(result, form);
  const ready = result !== null && !result.streaming && result.content.trim() !== "";

  const onGenerate = () => {
    if (form.brief.trim() === "") return;
    void studio.generate(form, titleOf(form.brief, form.tpl));
  };
  const onRegenerate = () => {
    if (result === null || resultRequest === null) return;
    void studio.generate(resultRequest, result.title);
  };
  const onExport = () => {
    if (!ready) return;
    void saveExport(result.content, exportFileName(result.title));
  };
  const onSchedule = () => {
    if (!ready || date === null || time === "") return;
    const entry = scheduleEntry(result.content, result.title, selectedChannels(channels), date, time, new Date());
    if (!changeKept(() => schedule.add(entry))) return;
    showFeedback("scheduled", "on", PLAN_NOTE_MS);
  };
  const onSaveDraft = () => {
    const outcome = studio.saveDraft();
    if (outcome !== null) showFeedback("draft", outcome, PLAN_NOTE_MS);
  };

  const abRows =
    result === null
      ? []
      : compareVersions([
          { letter: "A", text: result.content },
          { letter: "B", text: variants.B.content },
          { letter: "C", text: variants.C.content },
        ]);

  const style = { "--mk-left-w": `${leftPane.width}px`, "--mk-mid-w": `${midPane.width}px` } as CSSProperties;
  return (
    <div className={leftOpen ? "mk-view mk-view--left-open" : "mk-view"} style={style}>
      <header className="mk-header">
        <span className="kit-icon-tile">
          <Icon name="megaphone" size={16} />
        </span>
        <h1 className="mk-header__title">{t("marketing.header")}</h1>
        <span className="mk-header__sub">· {t("marketing.subtitle")}</span>
      </header>
      <div className="mk-body">
        <div className="mk-backdrop" aria-hidden="true" onClick={() => setLeftOpen(false)} />
        <aside className="mk-left" aria-label={t("marketing.leftToggle")}>
          <LeftColumn
            t={t}
            template={options.tpl}
            onTemplate={(tpl) => {
              setOptions((current) => ({ ...current, tpl }));
              setLeftOpen(false);
            }}
            history={history}
            shownId={result?.id ?? null}
            onOpen={(item) => {
              studio.openItem(item);
              setLeftOpen(false);
            }}
            onDelete={studio.deleteItem}
            brandKit={brandKit}
            onBrandKit={setBrandKit}
          />
        </aside>
        <Splitter pane={leftPane} label={t("marketing.templates.title")} className="mk-splitter--left" />
        <section className="mk-mid" aria-label={t("marketing.compose.sub")}>
          <ComposeColumn
            t={t}
            brief={brief.value}
            onBrief={brief.set}
            options={options}
            onOptions={(patch) => setOptions((current) => ({ ...current, ...patch }))}
            estimate={mainEstimate(form)}
            generating={result?.streaming ?? false}
            onGenerate={onGenerate}
            onToggleLeft={() => setLeftOpen(!leftOpen)}
            leftOpen={leftOpen}
          />
        </section>
        <Splitter pane={midPane} label={t("marketing.result")} className="mk-splitter--mid" />
        <section className="mk-results" aria-labelledby="mk-result-title">
          <div className="mk-results__head">
            <h2 className="mk-results__title" id="mk-result-title">
              {t("marketing.result")}
            </h2>
            <span className="badge mk-tag mk-tag--cloud">
              <Icon name="cloud" size={12} />
              {t("marketing.cloud")}
            </span>
          </div>
          {result === null || resultRequest === null ? (
            <EmptyState
              icon="sparkle"
              title={t("marketing.empty.title")}
              body={
                <>
                  {t("marketing.empty.descPre")} <b>{t("marketing.generate")}</b> {t("marketing.empty.descPost")}
                </>
              }
            />
          ) : (
            <>
              <ResultCard
                t={t}
                result={result}
                copied={feedback.copyA !== undefined}
                onCopy={() => {
                  copyText(result.content);
                  showFeedback("copyA", "on", COPIED_MS);
                }}
                onRegenerate={onRegenerate}
                onExport={onExport}
                regenerateEstimate={mainEstimate(resultRequest)}
              />
              <section className="mk-variants" aria-labelledby="mk-variants-title">
                <h3 className="kit-section-label" id="mk-variants-title">
                  {t("marketing.alt.title")}
                </h3>
                {ready ? (
                  LETTERS.map((letter) => (
                    <VariantCard
                      key={letter}
                      t={t}
                      letter={letter}
                      variant={variants[letter]}
                      estimate={variantEstimate(resultRequest, letter, result.content)}
                      copied={feedback[`copy${letter}`] !== undefined}
                      onGenerate={() => void studio.generateVariant(letter, form)}
                      onCopy={() => {
                        copyText(variants[letter].content);
                        showFeedback(`copy${letter}`, "on", COPIED_MS);
                      }}
                      onSave={() => studio.saveVariant(letter, form)}
                    />
                  ))
                ) : (
                  <p className="mk-muted mk-variants__hint">{t("marketing.alt.hint")}</p>
                )}
              </section>
              <ImagePanel t={t} ratio={ratio} onRatio={setRatio} />
              {abRows.length > 0 && <AbPanel t={t} rows={abRows} />}
              <PublishPanel
                t={t}
                channels={channels}
                onToggleChannel={(id) => setChannels((current) => ({ ...current, [id]: !current[id] }))}
                date={date}
                onDate={setDate}
                time={time}
                onTime={setTime}
                canPlan={ready}
                scheduled={feedback.scheduled !== undefined}
                draftNote={feedback.draft === "saved" || feedback.draft === "exists" ? feedback.draft : undefined}
                onSchedule={onSchedule}
                onSaveDraft={onSaveDraft}
                agenda={agendaOrder(schedule.items)}
              />
            </>
          )}
        </section>
      </div>
    </div>
  );
}
