import type { KeyboardEvent } from "react";
import { Button } from "../../../kit/Button";
import { DateField } from "../../../kit/DateField";
import { Field } from "../../../kit/Field";
import { Icon } from "../../../kit/Icon";
import type { MarketingText } from "../hooks/useMarketingText";
import type { Channels } from "../model/options";
import { CHANNELS } from "../model/options";
import type { ScheduleEntry } from "../model/schedule";
import { agendaDay, channelLine } from "../model/schedule";
import "../../../kit/surfaces.css";

interface PublishPanelProps {
  t: MarketingText;
  channels: Channels;
  onToggleChannel(id: keyof Channels): void;
  date: string | null;
  onDate(date: string | null): void;
  time: string;
  onTime(time: string): void;
  canPlan: boolean;
  scheduled: boolean;
  draftNote: "saved" | "exists" | undefined;
  onSchedule(): void;
  onSaveDraft(): void;
  agenda: readonly ScheduleEntry[];
}

/** Channels, date and time for a post, and the agenda of planned posts. Nothing is published. */
export function PublishPanel(props: PublishPanelProps) {
  const { t, channels } = props;
  const chipKey = (id: keyof Channels) => (event: KeyboardEvent) => {
    if (event.key !== "Enter" && event.key !== " ") return;
    event.preventDefault();
    props.onToggleChannel(id);
  };
  return (
    <section className="kit-card mk-card mk-publish" aria-labelledby="mk-publish-title">
      <header className="mk-card__head">
        <h3 className="kit-section-label" id="mk-publish-title">
          {t("marketing.publish.title")}
        </h3>
        <span className="badge mk-tag">{t("marketing.publish.mini")}</span>
      </header>
      <div className="mk-channels">
        {CHANNELS.map((channel) => (
          <span
            key={channel.id}
            role="switch"
            tabIndex={0}
            aria-checked={channels[channel.id]}
            className={channels[channel.id] ? "mk-channel mk-channel--on" : "mk-channel"}
            onClick={() => props.onToggleChannel(channel.id)}
            onKeyDown={chipKey(channel.id)}
          >
            <Icon name={channel.icon} size={13} />
            <span className="mk-channel__name">{channel.name}</span>
            <span className="mk-channel__state">{t("marketing.channel.notConnected")}</span>
          </span>
        ))}
        <button type="button" className="mk-channel mk-channel--connect" disabled>
          <Icon name="plus" size={13} />
          {t("marketing.channel.connect")}
        </button>
      </div>
      <div className="mk-publish__when">
        <DateField name="publishDate" label={t("marketing.publish.date")} value={props.date} onChange={props.onDate} formatError={t("marketing.publish.dateError")} />
        <Field label={t("marketing.publish.time")}>
          {(control) => (
            <input {...control} name="publishTime" className="kit-input" type="time" value={props.time} onChange={(event) => props.onTime(event.target.value)} />
          )}
        </Field>
      </div>
      <div className="mk-card__actions">
        <Button size="sm" variant="accent" icon={props.scheduled ? "check" : "send"} className="mk-schedule" disabled={!props.canPlan || props.date === null || props.time === ""} onClick={props.onSchedule}>
          {props.scheduled ? t("marketing.status.scheduled") : t("marketing.publish.schedulePost")}
        </Button>
        <Button size="sm" icon="note" className="mk-save-draft" disabled={!props.canPlan} onClick={props.onSaveDraft}>
          {props.draftNote === "saved" ? t("marketing.draft.saved") : props.draftNote === "exists" ? t("marketing.draft.exists") : t("marketing.draft.save")}
        </Button>
      </div>
      <h4 className="mk-agenda__title">{t("marketing.agenda.title")}</h4>
      {props.agenda.length === 0 ? (
        <p className="mk-muted mk-agenda__empty">
          {t("marketing.agenda.emptyPre")} <b>{t("marketing.publish.schedulePost")}</b>.
        </p>
      ) : (
        <ul className="mk-list mk-agenda">
          {props.agenda.map((entry) => {
            const day = agendaDay(entry.date);
            return (
              <li key={entry.id} className="mk-agenda__entry">
                <span className="mk-agenda__day">
                  <b>{day?.day ?? "—"}</b>
                  <span>{day?.month ?? ""}</span>
                </span>
                <span className="mk-agenda__words">
                  <span className="mk-agenda__name">{entry.title}</span>
                  <span className="mk-agenda__line">{channelLine(entry, t("marketing.agenda.noChannel"))}</span>
                </span>
                <span className="badge mk-tag mk-tag--sch">{t("marketing.status.scheduled")}</span>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
