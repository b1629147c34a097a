#include "host/commands/keychain_commands.hpp"

namespace korvane {

void register_keychain_commands(CommandRegistry& registry, Keychain& keychain) {
    // The keychain's own description of a failure goes to the page unchanged.
    registry.add("keychain_get", RunsOn::Main, {ArgSpec{"key", ArgType::Text}},
                 [&keychain](const Args& args) -> Result<Json> {
                     auto stored = keychain.get(args.text("key"));
                     if (!stored)
                         return fail(stored.error());
                     if (!stored->has_value())
                         return Json(nullptr);
                     return Json(**stored);
                 });
    registry.add("keychain_set", RunsOn::Main,
                 {ArgSpec{"key", ArgType::Text}, ArgSpec{"value", ArgType::Text}},
                 [&keychain](const Args& args) -> Result<Json> {
                     auto stored = keychain.set(args.text("key"), args.text("value"));
                     if (!stored)
                         return fail(stored.error());
                     return Json(nullptr);
                 });
    registry.add("keychain_delete", RunsOn::Main, {ArgSpec{"key", ArgType::Text}},
                 [&keychain](const Args& args) -> Result<Json> {
                     auto removed = keychain.remove(args.text("key"));
                     if (!removed)
                         return fail(removed.error());
                     return Json(nullptr);
                 });
}

} // namespace korvane
