#include "host/enc/enc_commands.hpp"

#include "host/enc/encrypted_store.hpp"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace korvane {
namespace {

// Moves the encrypted file at `path` to "<path>.unreadable-<YYYYMMDD-HHMMSS>" ("-2", "-3", ...
// when taken), never over another file. Answers the new path.
Result<std::string> set_unreadable_aside(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".unreadable-" + stamp;
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        int error = 0;
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
            error = errno;
        if ((error == EINVAL || error == ENOSYS)) {
            // File systems without RENAME_NOREPLACE: look first, accepting the tiny window.
            struct stat existing {};
            error = ::lstat(target.c_str(), &existing) == 0       ? EEXIST
                    : ::rename(path.c_str(), target.c_str()) == 0 ? 0
                                                                  : errno;
        }
        if (error == 0)
            return target;
        if (error != EEXIST)
            return fail("cannot set the unreadable data file aside: " + errno_text(error));
    }
    return fail("cannot set the unreadable data file aside: too many earlier copies");
}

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
        Json answer{{"encrypted", status->encrypted}, {"unlocked", status->unlocked}};
        // Only in a run whose start put an unfinished encrypted file aside.
        if (status->notice) {
            answer["notice"] = *status->notice;
        }
        return answer;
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
    // A restore on a machine that cannot open its encrypted file (no key, another key, a damaged
    // file): the file is kept aside, never deleted, and the restored map is encrypted under a new
    // key whose recovery code is the answer. A file this machine can open is refused: its map is
    // restored by a save, under the code the user already holds.
    registry.add("enc_replace_unreadable", RunsOn::Background,
                 {ArgSpec{"plaintextJson", ArgType::Text}},
                 [store](const Args& args) -> Result<Json> {
                     if (store->load()) {
                         return fail("the data file can be read — nothing was replaced");
                     }
                     const std::string path = store->encrypted_file_path();
                     auto aside = set_unreadable_aside(path);
                     if (!aside) {
                         return fail(aside.error());
                     }
                     auto code = store->enable(args.text("plaintextJson"),
                                               /*from_plain_file=*/false);
                     if (!code) {
                         // As it was: the unreadable file back in its place.
                         struct stat existing {};
                         if (::lstat(path.c_str(), &existing) != 0) {
                             (void)::rename(aside->c_str(), path.c_str());
                         }
                         return fail(code.error());
                     }
                     return Json(std::move(code).value());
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
