#pragma once
// keychain_get, keychain_set and keychain_delete: one keychain operation each, by key, under the
// program's service name. Nothing is cached.

#include "host/core/command_registry.hpp"
#include "host/shell/keychain.hpp"

namespace korvane {

// `keychain` must outlive the registry. Main thread only.
void register_keychain_commands(CommandRegistry& registry, Keychain& keychain);

} // namespace korvane
