import type { KeyboardEvent } from "react";
import { useCallback, useEffect, useId, useMemo, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { canLockData } from "../../data/lockData";
import { setSetting } from "../../data/settings";
import { useSetting } from "../../data/useSetting";
import { Dialog } from "../../kit/Dialog";
import type { IconName } from "../../kit/Icon";
import { Icon } from "../../kit/Icon";
import type { SearchSource } from "../../search/source";
import type { SearchHit } from "../../search/types";
import { useLang } from "../useLang";
import { useModules } from "../useModules";
import { useNav } from "../useNav";
import type { PaletteCommand } from "./commands";
import { matchCommands, paletteCommands } from "./commands";
import { Marked } from "./Marked";
import type { IndexState, SearchAnswer, SearchService } from "./searchService";
import { sameAnswer } from "./searchService";
import "./search.css";

/** Commands shown above the records once something is typed. */
const COMMANDS_WITH_TEXT = 4;

type Item = { type: "command"; command: PaletteCommand } | { type: "hit"; hit: SearchHit };

interface Section {
  key: string;
  heading: string;
  /** Records of the group beyond those shown. */
  more: number;
  icon: IconName;
  items: Item[];
}

interface SearchPaletteProps {
  service: SearchService;
  /** Where filling the index has got to (a question is asked again when it is done). */
  indexState: IndexState;
  sources: readonly SearchSource[];
  /** Kinds of records not shown (those of apps turned off). */
  hiddenKinds?: ReadonlySet<string>;
  onClose(): void;
  /** Asks for the recovery code and locks the data (the palette has closed). */
  onLockData?(): void;
}

/** The search over every view's records and the app's commands, all by keyboard. */
export function SearchPalette({ service, indexState, sources, hiddenKinds, onClose, onLockData }: SearchPaletteProps) {
  const { t } = useLang();
  const { views } = useModules();
  const { navigate } = useNav();
  const [theme] = useSetting<unknown>("theme", "dark");
  const [lang] = useSetting<unknown>("lang", "en");
  // The field is the browser's own: a keystroke asks the index at once. An answer the worker made
  // ahead for this text is drawn in the keystroke's own task, so the character and its results
  // are painted together; otherwise nothing is drawn until the answer comes, and the worker works
  // while the page paints the typed character.
  const typed = useRef("");
  // Keystrokes asked so far, and the one whose answer the list shows: an answer to an earlier one
  // never replaces it.
  const asked = useRef(0);
  const drawn = useRef(0);
  const [hasText, setHasText] = useState(false);
  const [answer, setAnswer] = useState<SearchAnswer | null>(null);
  // The row chosen, with the answered text it was chosen in.
  const [choice, setChoice] = useState({ shown: "", row: 0 });
  const input = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const listId = useId();

  useEffect(() => service.refreshLoaded(), [service]);

  // Locking is offered only for encrypted data that is open.
  const [lockable, setLockable] = useState(false);
  useEffect(() => {
    let shown = true;
    void canLockData().then((can) => shown && setLockable(can), () => undefined);
    return () => {
      shown = false;
    };
  }, []);

  const open = useRef(true);
  useEffect(() => {
    open.current = true;
    return () => {
      open.current = false;
    };
  }, []);

  const ask = useCallback(
    (text: string) => {
      typed.current = text;
      const blank = text.trim() === "";
      const seq = ++asked.current;
      setHasText(!blank);
      if (blank) {
        drawn.current = seq;
        setAnswer(null);
        // Nothing to answer, but asking has the index work out the first letters' answers
        // meanwhile, so the first key typed is drawn with its results.
        void service.search("");
        return;
      }
      const ready = service.preparedAnswer(text);
      if (ready !== null) {
        drawn.current = seq;
        setAnswer(ready);
      }
      void service.search(text).then((next) => {
        // Each answer is drawn as it comes, in the task that brought it: the frame after shows it.
        // One to a text since cleared is dropped, and so is one that says what the list shows.
        if (next === null || !open.current || typed.current.trim() === "" || seq < drawn.current) return;
        if (ready !== null && seq === drawn.current && sameAnswer(ready, next)) return;
        drawn.current = seq;
        flushSync(() => setAnswer(next));
      });
    },
    [service],
  );

  // Opened, the index done filling, or the data locked: the text in the field is asked again.
  useEffect(() => ask(typed.current), [ask, indexState]);

  const canLock = lockable && onLockData !== undefined;
  const commands = useMemo(() => paletteCommands(views, t, { theme, lang, canLockData: canLock }), [views, t, theme, lang, canLock]);
  // The list shows the text the index has answered: a keystroke redraws only the field until its
  // answer comes, and the commands and records below change together, in one frame.
  const shown = hasText ? (answer?.text ?? "") : "";
  const sections = useMemo<Section[]>(() => {
    const typed = shown !== "";
    const matched = matchCommands(commands, shown).slice(0, typed ? COMMANDS_WITH_TEXT : undefined);
    const result: Section[] = [];
    const records = typed && answer !== null ? answer.groups : [];
    for (const group of records) {
      if (hiddenKinds?.has(group.kind) === true) continue;
      const source = sources.find((candidate) => candidate.kind === group.kind);
      const view = views.find((candidate) => candidate.id === group.hits[0]?.target.view);
      result.push({
        key: group.kind,
        heading: source === undefined ? group.kind : t(source.labelKey, source.label),
        more: group.total - group.hits.length,
        icon: view?.icon ?? "search",
        items: group.hits.map((hit) => ({ type: "hit", hit })),
      });
    }
    if (matched.length > 0) {
      const section: Section = {
        key: "commands",
        heading: t("search.commands", "Commands"),
        more: 0,
        icon: "spark",
        items: matched.map((command) => ({ type: "command", command })),
      };
      if (typed) result.unshift(section);
      else result.push(section);
    }
    return result;
  }, [answer, commands, hiddenKinds, shown, sources, t, views]);
  const items = useMemo(() => sections.flatMap((section) => section.items), [sections]);

  // An answer to new text starts at its first row; the same question answered again (the index
  // done filling) and the commands changing under it (the lock offered once known, a theme
  // switched) keep the row chosen. Worked out in the render rather than reset by an effect, so an
  // arrow key pressed just as an answer arrives is never undone.
  const active = choice.shown === shown ? choice.row : 0;
  const setActive = (row: number) => setChoice({ shown, row });
  const chosen = Math.min(active, Math.max(0, items.length - 1));
  useEffect(() => {
    list.current?.querySelector("[aria-selected='true']")?.scrollIntoView?.({ block: "nearest" });
  }, [chosen, items]);

  const run = (item: Item | undefined) => {
    if (item === undefined) return;
    onClose();
    if (item.type === "hit") {
      navigate(item.hit.target.view, { recordId: item.hit.target.recordId });
      return;
    }
    const { effect } = item.command;
    if (effect.type === "navigate") navigate(effect.view, effect.request);
    else if (effect.type === "lockData") onLockData?.();
    else void setSetting(effect.key, effect.value).catch(() => undefined);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    const count = items.length;
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      if (count === 0) return;
      const step = event.key === "ArrowDown" ? 1 : -1;
      setActive((chosen + step + count) % count);
    } else if (event.key === "Enter") {
      event.preventDefault();
      run(items[chosen]);
    }
  };

  const optionId = (index: number) => `${listId}-${index}`;
  const locked = indexState === "locked";
  const noRecords = hasText && answer !== null && !sections.some((section) => section.key !== "commands");
  let index = 0;
  return (
    <Dialog title={t("search.title", "Search everything")} onDismiss={onClose} width={640} className="search-palette" backdropClassName="search-palette__backdrop" testId="search-palette" initialFocus={input}>
      <div className="search-palette__field">
        <Icon name="search" size={17} />
        <input
          ref={input}
          className="search-palette__input"
          role="combobox"
          aria-expanded={items.length > 0}
          aria-controls={listId}
          aria-autocomplete="list"
          aria-activedescendant={items.length > 0 ? optionId(chosen) : undefined}
          aria-label={t("search.title", "Search everything")}
          placeholder={t("search.placeholder", "Search your files, records and commands…")}
          defaultValue=""
          spellCheck={false}
          onChange={(event) => ask(event.currentTarget.value)}
          onKeyDown={onKeyDown}
        />
      </div>
      {hasText && locked && <p className="search-palette__note">{t("search.locked", "Your data is locked: only commands can be searched until you unlock it in Settings.")}</p>}
      {hasText && !locked && indexState === "building" && <p className="search-palette__note">{t("search.building", "Still reading your records…")}</p>}
      <div ref={list} id={listId} className="search-palette__list" role="listbox" aria-label={t("search.results", "Results")} data-query={shown} data-indexed={answer?.size ?? 0}>
        {sections.map((section) => (
          <div key={section.key} role="group" aria-label={section.heading} className="search-palette__group" data-kind={section.key}>
            <div className="search-palette__heading" aria-hidden="true">
              <span>{section.heading}</span>
              {section.more > 0 && <span className="search-palette__more">{t("search.more", "{n} more").split("{n}").join(String(section.more))}</span>}
            </div>
            {section.items.map((item) => {
              const at = index++;
              const selected = at === chosen;
              return (
                <div
                  key={item.type === "hit" ? `${item.hit.kind}:${item.hit.id}` : item.command.id}
                  id={optionId(at)}
                  role="option"
                  aria-selected={selected}
                  className={selected ? "search-palette__item search-palette__item--active" : "search-palette__item"}
                  data-record-id={item.type === "hit" ? item.hit.id : undefined}
                  data-command={item.type === "command" ? item.command.id : undefined}
                  onMouseMove={() => setActive(at)}
                  onMouseDown={(event) => event.preventDefault()}
                  onClick={() => run(item)}
                >
                  <Icon name={item.type === "hit" ? section.icon : item.command.icon} size={16} />
                  {item.type === "hit" ? (
                    <span className="search-palette__text">
                      <span className="search-palette__title">
                        <Marked text={item.hit.title} marks={item.hit.titleMarks} />
                      </span>
                      {item.hit.snippet !== "" && (
                        <span className="search-palette__snippet">
                          <Marked text={item.hit.snippet} marks={item.hit.snippetMarks} />
                        </span>
                      )}
                    </span>
                  ) : (
                    <span className="search-palette__text">
                      <span className="search-palette__title">{item.command.label}</span>
                    </span>
                  )}
                </div>
              );
            })}
          </div>
        ))}
        {noRecords && !locked && items.length === 0 && (
          <p className="search-palette__note">{t("search.none", "Nothing matches “{text}”.").split("{text}").join(shown.trim())}</p>
        )}
      </div>
      <div className="search-palette__foot">{t("search.hint", "↑↓ to move · Enter to open · Esc to close")}</div>
    </Dialog>
  );
}
