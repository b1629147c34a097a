import { TOKEN_SETTING, signOut } from "../../../cloud/authToken";
import { requestSignIn } from "../../../cloud/cloudEvents";
import { announceSettingChanged } from "../../../data/events";
import { useLang } from "../../../shell/useLang";
import { useCachedAccount } from "../hooks/useCachedAccount";
import { SettingRow } from "./SettingRow";

/** Signed in: who, and Sign out. Signed out: the invitation to sign in. */
export function AccountRow() {
  const { t } = useLang();
  const user = useCachedAccount();

  if (user === null) {
    return (
      <SettingRow
        row="account"
        title={t("auth.signIn", "Sign in")}
        description={t("auth.notSignedIn", "Not signed in — local-first. Sign in to use AI + sync.")}
        control={
          <button type="button" className="pill pill--accent" onClick={requestSignIn}>
            {t("auth.signIn", "Sign in")}
          </button>
        }
      />
    );
  }
  const leave = async () => {
    await signOut();
    announceSettingChanged(TOKEN_SETTING);
  };
  return (
    <SettingRow
      row="account"
      title={`${t("auth.signedInAs", "Signed in as")} ${user.email ?? ""}`}
      description={t("auth.signedInDesc", "Your AI runs through your account; tokens are billed to it.")}
      control={
        <button type="button" className="pill" onClick={() => void leave()}>
          {t("auth.signOut", "Sign out")}
        </button>
      }
    />
  );
}
