// The app's modules in rail order. Adding a module: its folder under views/ with a `module.ts`
// descriptor, and one line here.

import type { ModuleDescriptor } from "../shell/moduleTypes";
import { accountingModule } from "../views/accounting/module";
import { appsModule } from "../views/apps/module";
import { buyTokenModule } from "../views/buy-tokens/module";
import { chatModule } from "../views/chat/module";
import { crmModule } from "../views/crm/module";
import { emailModule } from "../views/email/module";
import { filesModule } from "../views/files/module";
import { marketingModule } from "../views/marketing/module";
import { notesModule } from "../views/notes/module";
import { referralModule } from "../views/referral/module";
import { settingsModule } from "../views/settings/module";
import { translateModule } from "../views/translate/module";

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
