/*
 * Registers three deferred commands that pass a text key, and for set a value, to the keychain's
 * async calls and turn each answer into a reply. Failures keep the keychain's own wording. A
 * stored value comes back as a JSON string, while an absent entry, a finished set and a finished
 * delete all come back as JSON null.
 */
#include "host/commands/keychain_commands.hpp"

namespace korvane {

void register_keychain_commands(CommandRegistry& registry, Keychain& keychain) {
    // The keychain's own description of a failure goes to the page unchanged. The calls answer
    // later, so a keychain that waits (an unlock prompt) never holds up the window.
    registry.add_deferred(
        "keychain_get", {ArgSpec{"key", ArgType::Text}},
        [&keychain](const Args& args, Reply reply) {
            keychain.get_async(
                args.text("key"),
                [reply = std::move(reply)](const Result<std::optional<std::string>>& stored) {
                    if (!stored)
                        return reply(fail(stored.error()));
                    // A lookup that worked but found nothing answers null rather than failing.
                    if (!stored->has_value())
                        return reply(Json(nullptr));
                    reply(Json(**stored));
                });
        });
    registry.add_deferred(
        "keychain_set", {ArgSpec{"key", ArgType::Text}, ArgSpec{"value", ArgType::Text}},
        [&keychain](const Args& args, Reply reply) {
            keychain.set_async(args.text("key"), args.text("value"),
                               [reply = std::move(reply)](const Result<void>& stored) {
                                   if (!stored)
                                       return reply(fail(stored.error()));
                                   reply(Json(nullptr));
                               });
        });
    registry.add_deferred("keychain_delete", {ArgSpec{"key", ArgType::Text}},
                          [&keychain](const Args& args, Reply reply) {
                              keychain.remove_async(
                                  args.text("key"),
                                  [reply = std::move(reply)](const Result<void>& removed) {
                                      if (!removed)
                                          return reply(fail(removed.error()));
                                      reply(Json(nullptr));
                                  });
                          });
}

} // namespace korvane
