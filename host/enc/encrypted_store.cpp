#include "host/enc/encrypted_store.hpp"

#include "host/commands/fs_text.hpp"
#include "host/core/utf8.hpp"
#include "host/crypto/backup.hpp"
#include "host/crypto/base64.hpp"
#include "host/crypto/recovery_code.hpp"
#include "host/crypto/store.hpp"
#include "host/enc/key_custody.hpp"
#include "host/shell/json_shape.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>

namespace korvane {
namespace {

constexpr const char* kKeyMissing =
    "this machine's key is missing — unlock with your recovery code";

// Decrypted bytes become the text handed to the page. (The map itself is not wiped from
// memory: it travels on to the page in several copies anyway; keys are.)
Result<std::string> to_text(const crypto::Bytes& plaintext, const char* invalid_prefix) {
    std::string text(reinterpret_cast<const char*>(plaintext.data()), plaintext.size());
    if (auto valid = check_utf8(text); !valid) {
        return fail(invalid_prefix + valid.error());
    }
    return text;
}

// The key for load and save: a missing key is an error for both.
Result<crypto::Key> require_data_key(Keychain& keychain) {
    auto stored = load_data_key(keychain);
    if (!stored) {
        return fail(stored.error());
    }
    if (!stored->has_value()) {
        return fail(kKeyMissing);
    }
    return **stored;
}

} // namespace

EncryptedStore::EncryptedStore(Keychain& keychain, std::string app_data_folder, DiskFiles files)
    : m_keychain(keychain), m_folder(std::move(app_data_folder)), m_files(std::move(files)) {}

Result<void> EncryptedStore::create_folder() const {
    return m_files.create_private_folder(m_folder);
}

Result<EncStatus> EncryptedStore::status() {
    if (auto folder = create_folder(); !folder) {
        return fail(folder.error());
    }
    if (auto finished = finish_interrupted_enable(); !finished) {
        return fail(finished.error());
    }
    auto encrypted = m_files.exists(encrypted_file_path());
    if (!encrypted) {
        return fail(encrypted.error());
    }
    auto key = load_data_key(m_keychain);
    if (!key) {
        return fail(key.error());
    }
    EncStatus status{.encrypted = *encrypted, .unlocked = key->has_value()};
    std::lock_guard lock(m_notice_lock);
    status.notice = m_notice;
    return status;
}

Result<void> EncryptedStore::finish_interrupted_enable() {
    std::unique_lock lock(m_write_lock, std::try_to_lock);
    if (!lock.owns_lock()) {
        return {}; // an enable or a save is under way in this process
    }
    const std::string marker = enabling_marker_path();
    auto marked = m_files.exists(marker);
    if (!marked) {
        return fail(marked.error());
    }
    if (!*marked) {
        return {};
    }
    // The enable that left the marker never handed out its recovery code. When its encrypted
    // file is in place and the plain file is still whole, the plain file holds the map that
    // enable was given: the encrypted file goes aside and the plain file stays in charge.
    const std::string encrypted_path = encrypted_file_path();
    auto encrypted = m_files.exists(encrypted_path);
    if (!encrypted) {
        return fail(encrypted.error());
    }
    auto plain = m_files.read(plain_file_path());
    const bool plain_intact =
        plain && json_object_keys(std::string_view(reinterpret_cast<const char*>(plain->data()),
                                                   plain->size())) != std::nullopt;
    if (*encrypted && plain_intact) {
        auto kept = m_files.set_aside(encrypted_path, kUnfinishedTag);
        if (!kept) {
            return fail("cannot set the unfinished encrypted file aside: " + kept.error());
        }
        std::lock_guard notice_lock(m_notice_lock);
        m_notice = "Turning on encryption did not finish, so your data stays unencrypted in " +
                   std::string(kPlainFileName) + ". The unfinished encrypted file was kept as " +
                   std::filesystem::path(*kept).filename().string() + ".";
    }
    // Otherwise the marker says nothing any more: with no encrypted file there is nothing to
    // undo, and without a whole plain file the encrypted one is all there is.
    if (auto removed = m_files.remove(marker); !removed) {
        return fail(removed.error());
    }
    return {};
}

Result<void> EncryptedStore::check_plain_file_is_covered(std::string_view plaintext_json) const {
    auto plain = m_files.read(plain_file_path());
    if (!plain) {
        if (plain.error() == errno_text(ENOENT)) {
            return {};
        }
        return fail("cannot read the plaintext file: " + plain.error() + " — nothing was changed");
    }
    // A file that does not parse is kept aside with the rest; only readable entries can be
    // compared.
    auto on_disk = json_object_keys(
        std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()));
    if (!on_disk || on_disk->empty()) {
        return {};
    }
    auto given = json_object_keys(plaintext_json);
    std::set<std::string> given_keys;
    if (given) {
        given_keys.insert(given->begin(), given->end());
    }
    for (const auto& key : *on_disk) {
        if (!given_keys.contains(key)) {
            return fail("the data to encrypt lacks entries of the plaintext file (\"" + key +
                        "\") — nothing was changed");
        }
    }
    return {};
}

Result<std::string> EncryptedStore::enable(std::string_view plaintext_json, bool from_plain_file) {
    // Under the lock, so that two calls cannot both find no encrypted file and both write one.
    std::lock_guard lock(m_write_lock);
    return enable_locked(plaintext_json, from_plain_file);
}

Result<std::string> EncryptedStore::enable_locked(std::string_view plaintext_json,
                                                  bool from_plain_file) {
    if (auto folder = create_folder(); !folder) {
        return fail(folder.error());
    }
    const std::string encrypted_path = encrypted_file_path();
    auto already = m_files.exists(encrypted_path);
    if (!already) {
        return fail(already.error());
    }
    if (*already) {
        return fail("encryption is already on");
    }
    // The map given must be the whole map: a plain file that could not be read would otherwise
    // be replaced by an encrypted empty map.
    if (from_plain_file) {
        if (auto covered = check_plain_file_is_covered(plaintext_json); !covered) {
            return fail(covered.error());
        }
    }
    auto data_key = crypto::Key::random();
    if (!data_key) {
        return fail(data_key.error());
    }
    auto code = crypto::new_recovery_code();
    if (!code) {
        return fail(code.error());
    }
    const crypto::ByteView plaintext = crypto::as_bytes(plaintext_json);
    auto file = crypto::encode_store(*data_key, *code, plaintext);
    if (!file) {
        return fail(file.error());
    }

    // The key first: a key without an encrypted file is harmless, an encrypted file without its
    // key is not. A keychain that fails, or never answers, leaves nothing on disk.
    if (auto stored = save_data_key(m_keychain, *data_key); !stored) {
        return fail(stored.error());
    }
    // The marker says "no code handed out yet" to a start that finds this enable cut short.
    const std::string marker = enabling_marker_path();
    if (auto marked = m_files.atomic_replace(marker, crypto::ByteView()); !marked) {
        (void)m_files.remove(marker);
        return fail(marked.error());
    }
    // Until the marker goes, any failure takes the new file away again: a file whose code was
    // never shown must not hide the map that the plain file holds.
    const auto undo = [&](std::string message) {
        (void)m_files.remove(encrypted_path); // best effort; the message explains the failure
        (void)m_files.remove(marker);
        return fail(std::move(message));
    };
    if (auto written = m_files.atomic_replace(encrypted_path, *file); !written) {
        // A failed folder flush comes after the rename, so the file may be in place.
        return undo(written.error());
    }
    auto read_back = m_files.read(encrypted_path);
    if (!read_back) {
        return undo("cannot read back: " + read_back.error());
    }
    auto decrypted = crypto::open_store(*read_back, *data_key);
    if (!decrypted) {
        return undo("verification failed: " + decrypted.error());
    }
    if (!std::equal(decrypted->begin(), decrypted->end(), plaintext.begin(), plaintext.end())) {
        return undo("verification failed: decrypted data did not match — nothing was changed");
    }
    // The plain file is kept, under a name no run reads, until the user removes it. It gets
    // that name as a second link first, so that it stays whole where it is until the marker
    // goes: removing the marker is the one step that makes the encrypted file the store.
    auto plain_exists = m_files.exists(plain_file_path());
    if (!plain_exists) {
        return undo("cannot move the plaintext file aside: " + plain_exists.error());
    }
    std::optional<std::string> linked;
    if (*plain_exists) {
        auto copy = m_files.keep_copy(plain_file_path(), kBeforeEncryptionTag);
        if (!copy) {
            return undo("cannot move the plaintext file aside: " + copy.error());
        }
        linked = std::move(*copy);
        if (!linked) {
            // No hard links here: the plain file moves now, before the marker goes.
            auto moved = m_files.set_aside(plain_file_path(), kBeforeEncryptionTag);
            if (!moved) {
                return undo("cannot move the plaintext file aside: " + moved.error());
            }
            if (auto unmarked = m_files.remove(marker); !unmarked) {
                (void)m_files.rename_back(*moved, plain_file_path());
                return undo(unmarked.error());
            }
            return std::move(*code);
        }
    }
    if (auto unmarked = m_files.remove(marker); !unmarked) {
        // A marker that stays would make a later start undo this enable: undo it now instead,
        // while the code has not been handed out.
        if (linked) {
            (void)m_files.remove(*linked);
        }
        return undo(unmarked.error());
    }
    if (linked) {
        // The kept copy has the map; a plain file left beside the encrypted one is never read.
        (void)m_files.remove(plain_file_path());
    }
    return std::move(*code);
}

Result<std::string> EncryptedStore::load() {
    if (auto folder = create_folder(); !folder) {
        return fail(folder.error());
    }
    if (auto finished = finish_interrupted_enable(); !finished) {
        return fail(finished.error());
    }
    const std::string encrypted_path = encrypted_file_path();
    auto exists = m_files.exists(encrypted_path);
    if (!exists) {
        return fail(exists.error());
    }
    if (!*exists) {
        return fail("no encrypted data file");
    }
    auto key = require_data_key(m_keychain);
    if (!key) {
        return fail(key.error());
    }
    auto file = m_files.read(encrypted_path);
    if (!file) {
        return fail(file.error());
    }
    auto plaintext = crypto::open_store(*file, *key);
    if (!plaintext) {
        return fail(plaintext.error());
    }
    return to_text(*plaintext, "decrypted data is not valid UTF-8: ");
}

Result<void> EncryptedStore::save(std::string_view plaintext_json) {
    // Two saves must not write the temporary file at the same time; the later one wins whole.
    std::lock_guard lock(m_write_lock);
    if (auto folder = create_folder(); !folder) {
        return folder;
    }
    auto key = require_data_key(m_keychain);
    if (!key) {
        return fail(key.error());
    }
    const std::string encrypted_path = encrypted_file_path();
    // A reseal keeps only the header of the current file, so only the header is read: a save
    // costs one pass over the new map, not also one over the old.
    auto current = m_files.read(encrypted_path, crypto::kStoreHeaderSize);
    if (!current) {
        return fail(current.error());
    }
    auto resealed = crypto::reseal_store(*current, *key, crypto::as_bytes(plaintext_json));
    if (!resealed) {
        return fail(resealed.error());
    }
    return m_files.atomic_replace(encrypted_path, *resealed);
}

Result<std::string> EncryptedStore::unlock_with_recovery_code(std::string_view recovery_code) {
    if (auto folder = create_folder(); !folder) {
        return fail(folder.error());
    }
    auto file = m_files.read(encrypted_file_path());
    if (!file) {
        return fail(file.error());
    }
    // Only surrounding whitespace goes: case and hyphens are part of the code.
    auto recovered = crypto::decode_store_with_recovery(*file, trim_whitespace(recovery_code));
    if (!recovered) {
        return fail(recovered.error());
    }
    if (auto stored = save_data_key(m_keychain, recovered->data_key); !stored) {
        return fail(stored.error());
    }
    return to_text(recovered->plaintext, "decrypted data is not valid UTF-8: ");
}

Result<std::string> encrypt_backup(std::string_view plaintext_json, std::string_view password) {
    auto raw = crypto::encode_backup(password, crypto::as_bytes(plaintext_json));
    if (!raw) {
        return fail(raw.error());
    }
    return crypto::base64_encode(*raw);
}

Result<std::string> decrypt_backup(std::string_view backup_base64, std::string_view password) {
    auto raw = crypto::base64_decode(trim_whitespace(backup_base64));
    if (!raw) {
        return fail("this file is not an Korvane encrypted backup");
    }
    auto plaintext = crypto::decode_backup(password, *raw);
    if (!plaintext) {
        return fail(plaintext.error());
    }
    return to_text(*plaintext, "backup is not valid UTF-8: ");
}

} // namespace korvane
