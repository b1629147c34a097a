import { useCallback, useEffect, useRef, useState } from "react";
import type { AccountRecord } from "../../../cloud/account";
import { getCachedUser, refreshAccount, updateAccount } from "../../../cloud/account";
import { TOKEN_SETTING, USER_SETTING } from "../../../cloud/authToken";
import { getSetting, setSetting } from "../../../data/settings";
import { TextField } from "../../../kit/TextField";
import { profileOf } from "../../../shell/rail/profile";
import { useSettingsEvent } from "../../../shell/useSettingsEvent";
import { logActivity } from "../model/activityLog";
import { useSettingsText } from "../hooks/useSettingsText";
import { useTransientNote } from "../hooks/useTransientNote";
import { SettingRow } from "./SettingRow";
import { StatusNote } from "./StatusNote";

const NOTE_MS = 2_500;

function accountName(user: AccountRecord): string {
  if (typeof user.displayName === "string" && user.displayName !== "") return user.displayName;
  return typeof user.name === "string" ? user.name : "";
}

/** The account's display name when signed in, otherwise a name and e-mail kept on this device. */
export function ProfileRow() {
  const text = useSettingsText();
  const [signedIn, setSignedIn] = useState(false);
  const [name, setName] = useState("");
  const [email, setEmail] = useState("");
  const [note, showNote] = useTransientNote(NOTE_MS);
  const generation = useRef(0);
  // A field the user has typed into since the last save keeps what they typed: a stored value
  // read after the keystroke (the first read, or an account refresh) does not replace it.
  const edited = useRef({ name: false, email: false });

  // Only a new sign-in (or the first look) asks the service; a changed account record is just
  // re-read, because every refresh writes that record again.
  const load = useCallback(async (askService: boolean) => {
    const mine = ++generation.current;
    const showName = (value: string) => {
      if (!edited.current.name) setName(value);
    };
    const showEmail = (value: string) => {
      if (!edited.current.email) setEmail(value);
    };
    const cached = await getCachedUser();
    if (cached !== null) {
      const user = (askService ? await refreshAccount() : null) ?? cached;
      if (mine !== generation.current) return;
      setSignedIn(true);
      showName(accountName(user));
      showEmail(typeof user.email === "string" ? user.email : "");
      return;
    }
    const profile = profileOf(await getSetting<unknown>("profile", null));
    if (mine !== generation.current) return;
    setSignedIn(false);
    showName(profile.name);
    showEmail(profile.email);
  }, []);

  useEffect(() => {
    void load(true);
  }, [load]);
  useSettingsEvent((key) => {
    if (key === TOKEN_SETTING || key === USER_SETTING) void load(key === TOKEN_SETTING);
  });

  const save = async () => {
    if (signedIn) {
      const saved = await updateAccount({ displayName: name.trim() });
      if (saved) edited.current = { name: false, email: false };
      showNote(text(saved ? "settings.profile.savedAccount" : "settings.profile.saveFailed"), !saved);
      return;
    }
    await setSetting("profile", { name: name.trim(), email: email.trim() });
    edited.current = { name: false, email: false };
    void logActivity("Updated local profile");
    showNote(text("settings.profile.saved"));
  };

  const title = (
    <>
      {text(signedIn ? "settings.profile.titleAcct" : "settings.profile.title")}
      <span className={signedIn ? "pill pill--ok" : "pill pill--muted"}>
        {text(signedIn ? "settings.profile.connected" : "settings.profile.noAccount")}
      </span>
    </>
  );
  return (
    <SettingRow row="profile" title={title} description={text(signedIn ? "settings.profile.descAcct" : "settings.profile.desc")}>
      {/* The e-mail is free text here: the engine's own address check would stop Save with a
          bubble in English. */}
      <form
        className="settings-form"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          void save();
        }}
      >
        <TextField
          className="settings-form__field"
          label={text("settings.profile.namePh")}
          hideLabel
          value={name}
          placeholder={text("settings.profile.namePh")}
          onChange={(value) => {
            edited.current.name = true;
            setName(value);
          }}
        />
        <TextField
          className="settings-form__field"
          label={text("settings.profile.emailPh")}
          hideLabel
          type="email"
          value={email}
          disabled={signedIn}
          placeholder={text("settings.profile.emailPh")}
          onChange={(value) => {
            edited.current.email = true;
            setEmail(value);
          }}
        />
        <button type="submit" className="pill pill--accent">
          {text("settings.profile.save")}
        </button>
      </form>
      <StatusNote note={note} />
    </SettingRow>
  );
}
