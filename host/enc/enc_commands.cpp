#include "host/enc/enc_commands.hpp"

#include "host/enc/encrypted_store.hpp"
#include "host/enc/held_map.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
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

// The map the last whole save wrote, held under a name of this run ("map-3") that the page sends
// with the saves of only the keys written since. Anything else that writes the file or changes
// the key (turning encryption on, a replace, an unlock) or finds the key gone drops it, so a save
// of changes is never laid over another map, nor kept in memory once the data is locked.
//
// A load holds the map it read under the name "loaded" (the page knows it without being told, as
// the map comes to it as text): the run's first save need not send the whole map either. Its text
// is split only when a save of changes needs it, on that save's worker.
struct Held {
    std::mutex lock;
    std::uint64_t saves = 0;
    std::string name; // empty while nothing is held
    std::optional<HeldMap> map;
    std::string loaded_text; // the map as loaded, until it is split

    void forget() {
        name.clear();
        map.reset();
        loaded_text.clear();
    }

    // The held map, split from the loaded text first when need be; null when nothing is held.
    HeldMap* split() {
        if (!map && !loaded_text.empty()) {
            map = HeldMap::split(loaded_text);
            loaded_text.clear();
            if (!map)
                name.clear();
        }
        return map ? &*map : nullptr;
    }
};

constexpr const char* kLoadedName = "loaded";

constexpr const char* kNotHeld =
    "the data map is not held for a save of its changes — save it whole";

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
    // One store for all the commands: its lock is what keeps overlapping saves apart.
    auto store = std::make_shared<EncryptedStore>(keychain, std::move(app_data_dir),
                                                  DiskFiles(std::move(file_calls)));
    auto held = std::make_shared<Held>();
    auto forget_held = [held] {
        std::lock_guard lock(held->lock);
        held->forget();
    };

    registry.add("enc_status", RunsOn::Main, {}, [store, forget_held](const Args&) -> Result<Json> {
        auto status = store->status();
        if (!status) {
            return fail(status.error());
        }
        if (!status->unlocked) {
            forget_held();
        }
        Json answer{{"encrypted", status->encrypted}, {"unlocked", status->unlocked}};
        // Only in a run whose start put an unfinished encrypted file aside.
        if (status->notice) {
            answer["notice"] = *status->notice;
        }
        return answer;
    });
    registry.add("enc_enable", RunsOn::Background, {ArgSpec{"plaintextJson", ArgType::Text}},
                 [store, forget_held](const Args& args) -> Result<Json> {
                     forget_held();
                     return text_result(store->enable(args.text("plaintextJson")));
                 });
    registry.add("enc_load", RunsOn::Main, {}, [store, held](const Args&) -> Result<Json> {
        auto loaded = store->load();
        if (loaded) {
            std::lock_guard lock(held->lock);
            held->forget();
            held->name = kLoadedName;
            held->loaded_text = *loaded;
        }
        return text_result(std::move(loaded));
    });
    // Answers the name the saved map is now held under, or null when the text is not a JSON
    // object (it is saved all the same).
    registry.add("enc_save", RunsOn::Background, {ArgSpec{"plaintextJson", ArgType::Text}},
                 [store, held](const Args& args) -> Result<Json> {
                     std::lock_guard lock(held->lock);
                     held->forget();
                     const std::string& text = args.text("plaintextJson");
                     auto saved = store->save(text);
                     if (!saved) {
                         return fail(saved.error());
                     }
                     held->map = HeldMap::split(text);
                     if (!held->map) {
                         return Json(nullptr);
                     }
                     held->name = "map-" + std::to_string(++held->saves);
                     return Json(held->name);
                 });
    // The map held under `held` with `values` (key to JSON text) set and `removed` taken out,
    // saved whole. Fails, saving nothing, when that map is not held (the page then saves it
    // whole) or a value is not JSON; a failed save drops the held map too.
    registry.add("enc_save_changes", RunsOn::Background,
                 {ArgSpec{"held", ArgType::Text}, ArgSpec{"values", ArgType::Object},
                  ArgSpec{"removed", ArgType::TextArray}},
                 [store, held](const Args& args) -> Result<Json> {
                     std::lock_guard lock(held->lock);
                     HeldMap* map = held->name == args.text("held") ? held->split() : nullptr;
                     if (map == nullptr) {
                         return fail(kNotHeld);
                     }
                     const Json& values = args.json("values");
                     for (const auto& [key, value] : values.items()) {
                         if (!value.is_string() ||
                             !HeldMap::is_value(value.get_ref<const std::string&>())) {
                             return fail("the value of " + key + " is not JSON text");
                         }
                     }
                     for (const auto& [key, value] : values.items()) {
                         map->set(key, value.get<std::string>());
                     }
                     for (const std::string& key : args.text_array("removed")) {
                         map->remove(key);
                     }
                     auto saved = store->save(map->text());
                     if (!saved) {
                         held->forget();
                         return fail(saved.error());
                     }
                     return Json(nullptr);
                 });
    registry.add("enc_unlock_recovery", RunsOn::Main, {ArgSpec{"recoveryCode", ArgType::Text}},
                 [store, forget_held](const Args& args) -> Result<Json> {
                     forget_held();
                     return text_result(
                         store->unlock_with_recovery_code(args.text("recoveryCode")));
                 });
    // A restore on a machine that cannot open its encrypted file (no key, another key, a damaged
    // file): the file is kept aside, never deleted, and the restored map is encrypted under a new
    // key whose recovery code is the answer. A file this machine can open is refused: its map is
    // restored by a save, under the code the user already holds.
    registry.add("enc_replace_unreadable", RunsOn::Background,
                 {ArgSpec{"plaintextJson", ArgType::Text}},
                 [store, forget_held](const Args& args) -> Result<Json> {
                     forget_held();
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
