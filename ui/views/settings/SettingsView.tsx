import { AboutSection } from "./components/AboutSection";
import { AccountRow } from "./components/AccountRow";
import { AiActivityRows } from "./components/AiActivitySection";
import { BackupRow } from "./components/BackupRow";
import { CacheRow } from "./components/CacheRow";
import { ChatHistoryRow } from "./components/ChatHistoryRow";
import { EncryptionRow } from "./components/EncryptionRow";
import { ProfileRow } from "./components/ProfileRow";
import { ResetRow } from "./components/ResetRow";
import type { ChoiceOption } from "./components/SettingChoice";
import { SettingChoice } from "./components/SettingChoice";
import { SettingRow } from "./components/SettingRow";
import { SettingsSection } from "./components/SettingsSection";
import { SettingSwitch } from "./components/SettingSwitch";
import { StorageFolderRow } from "./components/StorageFolderRow";
import { StorageUsageRow } from "./components/StorageUsageRow";
import { SyncFoldersRow } from "./components/SyncFoldersRow";
import { TokenBalanceRow } from "./components/TokenBalanceRow";
import type { SettingsTextKey } from "./dictionary";
import type { SettingsText } from "./hooks/useSettingsText";
import { useSettingsText } from "./hooks/useSettingsText";
import { useEncryptionState } from "./hooks/useEncStatus";
import "./settings.css";

function options(text: SettingsText, pairs: ReadonlyArray<readonly [string, SettingsTextKey]>): ChoiceOption[] {
  return pairs.map(([value, key]) => ({ value, label: text(key) }));
}

/** Language names are written in their own language whatever the display language is. */
const languageOptions: readonly ChoiceOption[] = [
  { value: "en", label: "English" },
  { value: "vi", label: "Tiếng Việt" },
];

const thresholdOptions: readonly ChoiceOption[] = [
  { value: "1000", label: "1,000" },
  { value: "2000", label: "2,000" },
  { value: "5000", label: "5,000" },
];

/** Settings: one scrolling page of grouped rows, every choice saved at once. */
export function SettingsView() {
  const text = useSettingsText();
  const [encState, rereadEncState, encNotice] = useEncryptionState();
  const encrypted = encState === "on" || encState === "locked";
  const pill = (key: SettingsTextKey) => <span className="pill pill--muted">{text(key)}</span>;

  return (
    <div className="settings-view" data-view="settings">
      <header className="view-header">
        <h1 className="view-title">{text("settings.title")}</h1>
        <p className="view-subtitle">{text("settings.subtitle")}</p>
      </header>

      <SettingsSection id="account" title={text("settings.sec.account")}>
        <AccountRow />
        <ProfileRow />
      </SettingsSection>

      <SettingsSection id="tokens" title={text("settings.sec.tokens")}>
        <TokenBalanceRow />
        <SettingRow
          row="plan"
          title={
            <>
              {text("settings.plan.title")}
              {pill("settings.plan.free")}
            </>
          }
          description={text("settings.plan.desc")}
        />
        <SettingSwitch
          settingKey="token.autoDaily"
          label={text("settings.token.autoDaily")}
          description={text("settings.token.autoDaily.desc")}
          defaultValue
        />
        <SettingChoice
          settingKey="token.lowBalanceThreshold"
          label={text("settings.token.lowWarn")}
          description={text("settings.token.lowWarn.desc")}
          options={thresholdOptions}
          defaultValue="2000"
        />
      </SettingsSection>

      <SettingsSection id="security" title={text("settings.sec.security")}>
        <EncryptionRow state={encState} reread={rereadEncState} notice={encNotice} />
        <SettingSwitch
          settingKey="security.appLock"
          label={text("settings.security.appLock")}
          description={text("settings.security.appLock.desc")}
          ariaLabel={text("settings.security.appLock.aria")}
          defaultValue={false}
          soon
        />
        <SettingRow
          row="security.server"
          title={
            <>
              {text("settings.security.server")}
              {pill("settings.security.notAvail")}
            </>
          }
          description={text("settings.security.server.desc")}
        />
      </SettingsSection>

      <SettingsSection id="sync" title={text("settings.sec.sync")}>
        <SettingSwitch
          settingKey="sync.auto"
          label={text("settings.sync.auto")}
          description={text("settings.sync.auto.desc")}
          defaultValue
          soon
        />
        <SettingChoice
          settingKey="sync.freq"
          label={text("settings.sync.freq")}
          options={options(text, [
            ["realtime", "settings.sync.freq.realtime"],
            ["5min", "settings.sync.freq.5min"],
          ])}
          defaultValue="realtime"
        />
        <SyncFoldersRow />
      </SettingsSection>

      <SettingsSection id="storage" title={text("settings.sec.storage")}>
        <StorageFolderRow />
        <StorageUsageRow encrypted={encrypted} />
      </SettingsSection>

      <SettingsSection id="backup" title={text("settings.sec.backup")}>
        <BackupRow encrypted={encrypted} locked={encState === "locked"} onReplaced={rereadEncState} />
      </SettingsSection>

      <SettingsSection id="cache" title={text("settings.sec.cache")}>
        <CacheRow />
      </SettingsSection>

      <SettingsSection id="notifications" title={text("settings.sec.notifications")}>
        {(["syncDone", "aiDone", "lowToken", "appUpdate"] as const).map((kind) => (
          <SettingSwitch
            key={kind}
            settingKey={`notify.${kind}`}
            label={text(`settings.notify.${kind}`)}
            description={text(`settings.notify.${kind}.desc`)}
            defaultValue={kind !== "appUpdate"}
          />
        ))}
        <SettingChoice
          settingKey="notify.channel"
          label={text("settings.notify.channel")}
          options={options(text, [
            ["in", "settings.notify.channel.in"],
            ["system", "settings.notify.channel.system"],
            ["both", "settings.notify.channel.both"],
          ])}
          defaultValue="in"
        />
        <SettingSwitch
          settingKey="notify.dnd"
          label={text("settings.notify.dnd")}
          description={text("settings.notify.dnd.desc")}
          defaultValue={false}
        />
      </SettingsSection>

      <SettingsSection id="appearance" title={text("settings.sec.appearance")}>
        <SettingChoice
          settingKey="theme"
          label={text("settings.theme")}
          description={text("settings.theme.desc")}
          options={options(text, [
            ["dark", "settings.theme.dark"],
            ["light", "settings.theme.light"],
            ["system", "settings.theme.system"],
          ])}
          defaultValue="dark"
        />
        <SettingChoice
          settingKey="ui.fontSize"
          label={text("settings.ui.fontSize")}
          description={text("settings.ui.fontSize.desc")}
          options={options(text, [
            ["sm", "settings.ui.fontSize.sm"],
            ["md", "settings.ui.fontSize.md"],
            ["lg", "settings.ui.fontSize.lg"],
          ])}
          defaultValue="md"
        />
        <SettingSwitch
          settingKey="ui.reduceMotion"
          label={text("settings.reduceMotion")}
          description={text("settings.ui.reduceMotion.desc")}
          defaultValue={false}
        />
        {/* Off when nothing is stored: that is what the close button does then. */}
        <SettingSwitch
          settingKey="ui.trayOnClose"
          label={text("settings.ui.trayOnClose")}
          description={text("settings.ui.trayOnClose.desc")}
          defaultValue={false}
        />
      </SettingsSection>

      <SettingsSection id="language" title={text("settings.sec.language")}>
        <SettingChoice
          settingKey="lang"
          label={text("settings.lang")}
          description={text("settings.lang.desc")}
          options={languageOptions}
          defaultValue="en"
        />
      </SettingsSection>

      <SettingsSection id="privacy" title={text("settings.sec.privacy")}>
        <SettingRow
          row="privacy.local"
          title={
            <>
              {text("settings.privacy.local")}
              <span className="pill pill--ok">{text("settings.privacy.localFirst")}</span>
            </>
          }
          description={text("settings.privacy.local.desc")}
        />
        <SettingSwitch
          settingKey="privacy.diagnostics"
          label={text("settings.privacy.diagnostics")}
          description={text("settings.privacy.diagnostics.desc")}
          defaultValue={false}
          soon
        />
        <ChatHistoryRow />
        <ResetRow />
      </SettingsSection>

      <SettingsSection id="ai-activity" title={text("settings.sec.aiActivity")}>
        <AiActivityRows />
      </SettingsSection>

      <SettingsSection id="about" title={text("settings.sec.about")}>
        <AboutSection />
      </SettingsSection>
    </div>
  );
}
