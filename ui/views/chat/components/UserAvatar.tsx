import { initialsOf } from "../../../shell/rail/profile";
import { useShownProfile } from "../../../shell/rail/useShownProfile";
import { Icon } from "../../../kit/Icon";

/** The user's badge beside their messages: the profile's initials, or a person without a name. */
export function UserAvatar() {
  const { name } = useShownProfile();
  return (
    <span className="chat-avatar chat-avatar--user" aria-hidden="true">
      {name.trim() === "" ? <Icon name="person" size={15} /> : initialsOf(name)}
    </span>
  );
}
