import { USER_SETTING } from "../../cloud/authToken";
import { useSetting } from "../../data/useSetting";
import type { Profile } from "./profile";
import { shownProfile } from "./profile";

const noProfile = {};

/** The user's profile as the window shows it, following every change of the profile or the account. */
export function useShownProfile(): Profile {
  const [local] = useSetting<unknown>("profile", noProfile);
  const [account] = useSetting<unknown>(USER_SETTING, null);
  return shownProfile(local, account);
}
