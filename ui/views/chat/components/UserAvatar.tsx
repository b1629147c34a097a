import { initialsOf } from "../../../shell/rail/profile";
import { useShownProfile } from "../../../shell/rail/useShownProfile";
import { PersonIcon } from "./ChatIcons";

/** The user's badge beside their messages: the profile's initials, or a person without a name. */
export function UserAvatar() {
  const { name } = useShownProfile();
  return (
    <span className="chat-avatar chat-avatar--user" aria-hidden="true">
      {name.trim() === "" ? <PersonIcon size={15} /> : initialsOf(name)}
    </span>
  );
}
