import type { Records } from "../../../data/useRecords";
import { Icon } from "../../../kit/Icon";
import type { MarketingText } from "../hooks/useMarketingText";
import type { BrandKit } from "../model/brandKit";
import type { ContentItem } from "../model/history";
import { itemIcon } from "../model/history";
import { withDayWord } from "../../common/timeLabel";
import { TEMPLATES } from "../model/options";
import { BrandKitCard } from "./BrandKitCard";
import { StatusTag } from "./StatusTag";

interface LeftColumnProps {
  t: MarketingText;
  template: string;
  onTemplate(name: string): void;
  history: Records<ContentItem>;
  shownId: string | null;
  onOpen(item: ContentItem): void;
  onDelete(id: string): void;
  brandKit: BrandKit;
  onBrandKit(kit: BrandKit): void;
}

/** Templates, the history of written content and the brand kit. */
export function LeftColumn({ t, template, onTemplate, history, shownId, onOpen, onDelete, brandKit, onBrandKit }: LeftColumnProps) {
  return (
    <>
      <section className="mk-left__section" aria-labelledby="mk-templates-title">
        <h3 className="kit-section-label" id="mk-templates-title">
          {t("marketing.templates.title")}
        </h3>
        <div className="mk-templates">
          {TEMPLATES.map((info) => (
            <button
              key={info.name}
              type="button"
              className={info.name === template ? "mk-template mk-template--on" : "mk-template"}
              aria-pressed={info.name === template}
              onClick={() => onTemplate(info.name)}
            >
              <span className="kit-icon-tile mk-template__icon">
                <Icon name={info.icon} size={15} />
              </span>
              <span className="mk-template__words">
                <span className="mk-template__name">{t(info.nameKey)}</span>
                <span className="mk-template__sub">{t(info.subKey)}</span>
              </span>
            </button>
          ))}
        </div>
      </section>
      <section className="mk-left__section" aria-labelledby="mk-history-title">
        <h3 className="kit-section-label" id="mk-history-title">
          {t("marketing.history.title")}
        </h3>
        {history.loading ? (
          <p className="mk-muted">{t("marketing.history.loading")}</p>
        ) : history.items.length === 0 ? (
          <p className="mk-muted">{t("marketing.history.empty")}</p>
        ) : (
          <ul className="mk-list mk-history">
            {history.items.map((item) => (
              <li key={item.id} className={item.id === shownId ? "mk-history__item mk-history__item--on" : "mk-history__item"}>
                <button type="button" className="mk-history__open" onClick={() => onOpen(item)}>
                  <span className="kit-icon-tile mk-history__icon">
                    <Icon name={itemIcon(item)} size={14} />
                  </span>
                  <span className="mk-history__words">
                    <span className="mk-history__title">{item.title}</span>
                    <span className="mk-history__meta">
                      <span className="mk-history__where">
                        {item.channel} · {withDayWord(item.when, { today: t("marketing.when.today"), yesterday: t("marketing.when.yesterday") })}
                      </span>
                      <StatusTag status={item.st} t={t} />
                    </span>
                  </span>
                </button>
                <button
                  type="button"
                  className="kit-icon-button kit-row-action mk-history__delete"
                  title={t("marketing.history.delete")}
                  aria-label={`${t("marketing.history.delete")}: ${item.title}`}
                  onClick={() => onDelete(item.id)}
                >
                  <Icon name="trash" size={13} />
                </button>
              </li>
            ))}
          </ul>
        )}
      </section>
      <BrandKitCard kit={brandKit} onSave={onBrandKit} t={t} />
    </>
  );
}
