import type { Icon } from "../../shell/icons";
import {
  ChartIcon,
  ChatIcon,
  ContractIcon,
  FolderIcon,
  LedgerIcon,
  MailIcon,
  MegaphoneIcon,
  MicIcon,
  NoteIcon,
  PeopleIcon,
  TranslateIcon,
} from "../../shell/icons";
import type { ViewId } from "../../shell/viewRegistry";
import type { AppsTextKey } from "./dictionary";

/** Stored category ids are Vietnamese words. */
export type CategoryId = "nangsuat" | "kinhdoanh" | "sangtao";

export type AppId = "files" | "chat" | "accounting" | "marketing" | "email" | "crm" | "notes" | "translation";

export interface CatalogApp {
  /** Key in the "apps.enabled" map. */
  id: AppId;
  /** The view the card opens (Translation's differs from its id). */
  view: ViewId;
  nameKey: AppsTextKey;
  descKey: AppsTextKey;
  category: CategoryId;
  tile: string;
  /** A fixed display estimate, not a measurement. */
  estTokens: number;
  unitKey: AppsTextKey;
  /** Fixed English words the search looks in (not the translated names). */
  searchWords: string;
  icon: Icon;
}

export const categories: ReadonlyArray<{ id: CategoryId; key: AppsTextKey }> = [
  { id: "nangsuat", key: "apps.cat.productivity" },
  { id: "kinhdoanh", key: "apps.cat.business" },
  { id: "sangtao", key: "apps.cat.creative" },
];

export const catalogApps: readonly CatalogApp[] = [
  {
    id: "files",
    view: "files",
    nameKey: "apps.files.name",
    descKey: "apps.files.desc",
    category: "nangsuat",
    tile: "#f5c451",
    estTokens: 60,
    unitKey: "apps.tok.task",
    searchWords: "files browse sync ask ai",
    icon: FolderIcon,
  },
  {
    id: "chat",
    view: "chat",
    nameKey: "apps.chat.name",
    descKey: "apps.chat.desc",
    category: "nangsuat",
    tile: "#21c06a",
    estTokens: 320,
    unitKey: "apps.tok.msg",
    searchWords: "ai chat assistant private data",
    icon: ChatIcon,
  },
  {
    id: "accounting",
    view: "accounting",
    nameKey: "apps.accounting.name",
    descKey: "apps.accounting.desc",
    category: "kinhdoanh",
    tile: "#6ea8fe",
    estTokens: 240,
    unitKey: "apps.tok.invoice",
    searchWords: "accounting invoice expense summarize",
    icon: LedgerIcon,
  },
  {
    id: "marketing",
    view: "marketing",
    nameKey: "apps.marketing.name",
    descKey: "apps.marketing.desc",
    category: "sangtao",
    tile: "#e879c9",
    estTokens: 500,
    unitKey: "apps.tok.post",
    searchWords: "marketing content post email caption brand",
    icon: MegaphoneIcon,
  },
  {
    id: "email",
    view: "email",
    nameKey: "apps.email.name",
    descKey: "apps.email.desc",
    category: "nangsuat",
    tile: "#f0916a",
    estTokens: 180,
    unitKey: "apps.tok.email",
    searchWords: "email read summarize draft reply",
    icon: MailIcon,
  },
  {
    id: "crm",
    view: "crm",
    nameKey: "apps.crm.name",
    descKey: "apps.crm.desc",
    category: "kinhdoanh",
    tile: "#c084fc",
    estTokens: 150,
    unitKey: "apps.tok.contact",
    searchWords: "crm customers manage interactions follow-up",
    icon: PeopleIcon,
  },
  {
    id: "notes",
    view: "notes",
    nameKey: "apps.notes.name",
    descKey: "apps.notes.desc",
    category: "nangsuat",
    tile: "#f5c451",
    estTokens: 90,
    unitKey: "apps.tok.note",
    searchWords: "ai notes summarize action items",
    icon: NoteIcon,
  },
  {
    id: "translation",
    view: "translate",
    nameKey: "apps.translation.name",
    descKey: "apps.translation.desc",
    category: "sangtao",
    tile: "#e879c9",
    estTokens: 200,
    unitKey: "apps.tok.translation",
    searchWords: "translation translate text languages history",
    icon: TranslateIcon,
  },
];

export interface RecommendedApp {
  id: "contracts" | "analytics" | "meetings";
  nameKey: AppsTextKey;
  tagKey: AppsTextKey;
  descKey: AppsTextKey;
  tile: string;
  icon: Icon;
}

/** Shown as "coming soon"; not installable. */
export const recommendedApps: readonly RecommendedApp[] = [
  {
    id: "contracts",
    nameKey: "apps.rec.contracts.name",
    tagKey: "apps.rec.contracts.tag",
    descKey: "apps.rec.contracts.desc",
    tile: "#7ee0b8",
    icon: ContractIcon,
  },
  {
    id: "analytics",
    nameKey: "apps.rec.analytics.name",
    tagKey: "apps.rec.analytics.tag",
    descKey: "apps.rec.analytics.desc",
    tile: "#8fb8ff",
    icon: ChartIcon,
  },
  {
    id: "meetings",
    nameKey: "apps.rec.meetings.name",
    tagKey: "apps.rec.meetings.tag",
    descKey: "apps.rec.meetings.desc",
    tile: "#f3b06a",
    icon: MicIcon,
  },
];

export const defaultEnabledApps: Readonly<Record<string, boolean>> = { files: true, chat: true };
