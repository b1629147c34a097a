#include "host/enc/enc_commands.hpp"

#include "host/enc/encrypted_store.hpp"

#include <memory>

namespace korvane {
namespace {

Result<Json> text_result(Result<std::string> result) {
    if (!result) {
        return fail(result.error());
    }
    return Json(std::move(result).value());
}

} // namespace

void register_enc_commands(CommandRegistry& registry, Keychain& keychain,
                           std::string app_data_dir) {
    register_enc_commands(registry, keychain, std::move(app_data_dir), posix_file_calls());
}

void register_enc_commands(CommandRegistry& registry, Keychain& keychain, std::string app_data_dir,
                           FileCalls file_calls) {
    // One store for all seven commands: its lock is what keeps overlapping saves apart.
    auto store = std::make_shared<EncryptedStore>(keychain, std::move(app_data_dir),
                                                  DiskFiles(std::move(file_calls)));

    registry.add("enc_status", RunsOn::Main, {}, [store](const Args&) -> Result<Json> {
        auto status = store->status();
        if (!status) {
            return fail(status.error());
        }
        return Json{{"encrypted", status->encrypted}, {"unlocked", status->unlocked}};
    });
    registry.add("enc_enable", RunsOn::Background, {ArgSpec{"plaintextJson", ArgType::Text}},
                 [store](const Args& args) -> Result<Json> {
                     return text_result(store->enable(args.text("plaintextJson")));
                 });
    registry.add("enc_load", RunsOn::Main, {},
                 [store](const Args&) -> Result<Json> { return text_result(store->load()); });
    registry.add("enc_save", RunsOn::Background, {ArgSpec{"plaintextJson", ArgType::Text}},
                 [store](const Args& args) -> Result<Json> {
                     auto saved = store->save(args.text("plaintextJson"));
                     if (!saved) {
                         return fail(saved.error());
                     }
                     return Json(nullptr);
                 });
    registry.add("enc_unlock_recovery", RunsOn::Main, {ArgSpec{"recoveryCode", ArgType::Text}},
                 [store](const Args& args) -> Result<Json> {
                     return text_result(
                         store->unlock_with_recovery_code(args.text("recoveryCode")));
                 });
    registry.add("backup_encrypt", RunsOn::Main,
                 {ArgSpec{"plaintextJson", ArgType::Text}, ArgSpec{"password", ArgType::Text}},
                 [](const Args& args) -> Result<Json> {
                     return text_result(
                         encrypt_backup(args.text("plaintextJson"), args.text("password")));
                 });
    registry.add("backup_decrypt", RunsOn::Background,
                 {ArgSpec{"blobB64", ArgType::Text}, ArgSpec{"password", ArgType::Text}},
                 [](const Args& args) -> Result<Json> {
                     return text_result(
                         decrypt_backup(args.text("blobB64"), args.text("password")));
                 });
}

} // namespace korvane
