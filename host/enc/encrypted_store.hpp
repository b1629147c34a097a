#pragma once
// The encrypted data map on disk and its key in the keychain: what the encryption commands do.
// Every operation reads the key and the file afresh; nothing is kept between calls except the
// lock that keeps writers apart.

#include "host/core/result.hpp"
#include "host/enc/disk_files.hpp"
#include "host/shell/keychain.hpp"

#include <mutex>
#include <string>
#include <string_view>

namespace korvane {

inline constexpr const char* kEncryptedFileName = "korvane-data.enc";
inline constexpr const char* kPlainFileName = "korvane-data.json";

struct EncStatus {
    bool encrypted = false; // the encrypted data file exists
    bool unlocked = false;  // the keychain holds a well-formed data key
};

// Thread rules: any method may run on any thread. enable and save (the two that write the data
// file) take one lock for their whole run, so overlapping saves from two workers, or a save
// during enable, never share the temporary file. The other methods take no lock: they only
// read the data file, which a rename replaces whole.
class EncryptedStore {
  public:
    // `keychain` must outlive the store and tolerate calls from several threads.
    EncryptedStore(Keychain& keychain, std::string app_data_folder, DiskFiles files = DiskFiles());

    Result<EncStatus> status();
    // Encrypts the map under a new data key and returns the recovery code, shown once.
    Result<std::string> enable(std::string_view plaintext_json);
    Result<std::string> load();
    Result<void> save(std::string_view plaintext_json);
    // Stores the key unwrapped by the code in the keychain and returns the map.
    Result<std::string> unlock_with_recovery_code(std::string_view recovery_code);

    std::string encrypted_file_path() const { return m_folder + "/" + kEncryptedFileName; }
    std::string plain_file_path() const { return m_folder + "/" + kPlainFileName; }

  private:
    Result<void> create_folder() const;
    Result<std::string> enable_locked(std::string_view plaintext_json);

    Keychain& m_keychain;
    const std::string m_folder;
    const DiskFiles m_files;
    std::mutex m_write_lock;
};

// Password-protected backups: pure, nothing on disk or in the keychain changes.
// Result: the raw backup in standard Base64.
Result<std::string> encrypt_backup(std::string_view plaintext_json, std::string_view password);
// Result: the backed-up map as text.
Result<std::string> decrypt_backup(std::string_view backup_base64, std::string_view password);

} // namespace korvane
