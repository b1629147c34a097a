// The app's modules in rail order. Adding a module: its folder under views/ with a `module.ts`
// descriptor, and one line here.

import type { ModuleDescriptor } from "../shell/moduleTypes";
import { appsModule } from "../views/apps/module";
import { chatModule } from "../views/chat/module";
import { filesModule } from "../views/files/module";
import { settingsModule } from "../views/settings/module";

// The views not built yet show their icon and name; each moves to its own folder when it is built.
const accountingModule: ModuleDescriptor = {
  id: "accounting",
  label: "Accounting",
  group: "dock",
  icon: "ledger",
  catalog: {
    nameKey: "apps.accounting.name",
    descKey: "apps.accounting.desc",
    category: "kinhdoanh",
    tile: "#6ea8fe",
    estTokens: 240,
    unitKey: "apps.tok.invoice",
    searchWords: "accounting invoice expense summarize",
  },
};

const marketingModule: ModuleDescriptor = {
  id: "marketing",
  label: "Marketing Content",
  group: "dock",
  icon: "megaphone",
  catalog: {
    nameKey: "apps.marketing.name",
    descKey: "apps.marketing.desc",
    category: "sangtao",
    tile: "#e879c9",
    estTokens: 500,
    unitKey: "apps.tok.post",
    searchWords: "marketing content post email caption brand",
  },
};

const emailModule: ModuleDescriptor = {
  id: "email",
  label: "Email",
  group: "dock",
  icon: "mail",
  catalog: {
    nameKey: "apps.email.name",
    descKey: "apps.email.desc",
    category: "nangsuat",
    tile: "#f0916a",
    estTokens: 180,
    unitKey: "apps.tok.email",
    searchWords: "email read summarize draft reply",
  },
};

const crmModule: ModuleDescriptor = {
  id: "crm",
  label: "CRM — Customers",
  group: "dock",
  icon: "people",
  catalog: {
    nameKey: "apps.crm.name",
    descKey: "apps.crm.desc",
    category: "kinhdoanh",
    tile: "#c084fc",
    estTokens: 150,
    unitKey: "apps.tok.contact",
    searchWords: "crm customers manage interactions follow-up",
  },
};

const referralModule: ModuleDescriptor = { id: "referral", label: "Refer & earn", group: "foot", icon: "gift" };
const buyTokenModule: ModuleDescriptor = { id: "buy-token", label: "Buy tokens", group: "hidden", icon: "token" };

const notesModule: ModuleDescriptor = {
  id: "notes",
  label: "AI Notes",
  group: "hidden",
  icon: "note",
  catalog: {
    nameKey: "apps.notes.name",
    descKey: "apps.notes.desc",
    category: "nangsuat",
    tile: "#f5c451",
    estTokens: 90,
    unitKey: "apps.tok.note",
    searchWords: "ai notes summarize action items",
  },
};

const translateModule: ModuleDescriptor = {
  id: "translate",
  label: "Translation",
  group: "hidden",
  icon: "translate",
  catalog: {
    appId: "translation",
    nameKey: "apps.translation.name",
    descKey: "apps.translation.desc",
    category: "sangtao",
    tile: "#e879c9",
    estTokens: 200,
    unitKey: "apps.tok.translation",
    searchWords: "translation translate text languages history",
  },
};

export const appModules: readonly ModuleDescriptor[] = [
  filesModule,
  chatModule,
  accountingModule,
  marketingModule,
  emailModule,
  crmModule,
  appsModule,
  settingsModule,
  referralModule,
  buyTokenModule,
  notesModule,
  translateModule,
];
