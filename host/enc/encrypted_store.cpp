#include "host/enc/encrypted_store.hpp"

#include "host/commands/fs_text.hpp"
#include "host/crypto/backup.hpp"
#include "host/crypto/base64.hpp"
#include "host/crypto/recovery_code.hpp"
#include "host/crypto/store.hpp"
#include "host/enc/key_custody.hpp"
#include "host/enc/utf8_check.hpp"

#include <algorithm>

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
    return std::move(**stored);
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
    auto encrypted = m_files.exists(encrypted_file_path());
    if (!encrypted) {
        return fail(encrypted.error());
    }
    auto key = load_data_key(m_keychain);
    if (!key) {
        return fail(key.error());
    }
    return EncStatus{.encrypted = *encrypted, .unlocked = key->has_value()};
}

Result<std::string> EncryptedStore::enable(std::string_view plaintext_json) {
    // Under the lock, so that two calls cannot both find no encrypted file and both write one.
    std::lock_guard lock(m_write_lock);
    return enable_locked(plaintext_json);
}

Result<std::string> EncryptedStore::enable_locked(std::string_view plaintext_json) {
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

    // Until the key is in the keychain and the plain file is gone, any failure takes the new
    // file away again: a file whose key is nowhere and whose code was never shown would hide
    // the data map behind it (the UI would call the store locked and ignore the plain file).
    const auto undo = [&](std::string message) {
        (void)m_files.remove(encrypted_path); // best effort; the message explains the failure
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
    // The key goes into the keychain before the plain file goes away, so that the map is
    // always reachable through one of them.
    if (auto stored = save_data_key(m_keychain, *data_key); !stored) {
        return undo(stored.error());
    }
    auto plain_exists = m_files.exists(plain_file_path());
    if (!plain_exists) {
        return undo("cannot remove the plaintext file: " + plain_exists.error());
    }
    if (*plain_exists) {
        if (auto removed = m_files.remove(plain_file_path()); !removed) {
            // The plain file is still whole; back to the plain state (a stored key without an
            // encrypted file is harmless).
            return undo("cannot remove the plaintext file: " + removed.error());
        }
    }
    return std::move(*code);
}

Result<std::string> EncryptedStore::load() {
    if (auto folder = create_folder(); !folder) {
        return fail(folder.error());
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
