#pragma once
// The encrypted data map on disk and its key in the keychain: what the encryption commands do.
// Every operation reads the key and the file afresh; nothing is kept between calls except the
// lock that keeps writers apart.

#include "host/core/result.hpp"
#include "host/enc/disk_files.hpp"
#include "host/shell/keychain.hpp"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

inline constexpr const char* kEncryptedFileName = "korvane-data.enc";
inline constexpr const char* kPlainFileName = "korvane-data.json";
// Present while enable is turning encryption on and has not yet handed out the recovery code.
inline constexpr const char* kEnablingMarkerName = "korvane-data.enabling";
// Where enable keeps the plain file it replaced, and where a start keeps an encrypted file that
// an unfinished enable left behind: "<file name>.<tag>", "-2", "-3", ... when taken.
inline constexpr const char* kBeforeEncryptionTag = "before-encryption";
inline constexpr const char* kUnfinishedTag = "unfinished";

struct EncStatus {
    bool encrypted = false; // the encrypted data file exists
    bool unlocked = false;  // the keychain holds a well-formed data key
    // Set for the rest of the run once a start has put an unfinished encrypted file aside and
    // gone back to the plain file: one sentence for the user.
    std::optional<std::string> notice;
};

// Thread rules: any method may run on any thread. enable and save (the two that write the data
// file) take one lock for their whole run, so that a save never races an enable and the later
// of two saves always lands last. status and load only read the data file, which a rename
// replaces whole; they take the lock only to finish off an interrupted enable, and only when it
// is free (an enable under way is not interrupted).
//
// Turning encryption on never leaves the map reachable neither by the keychain's key nor by a
// recovery code the user has been given: the key is stored first, then the marker file goes in,
// then the encrypted file; the plain file is kept aside ("korvane-data.json.before-encryption")
// and the marker removed only when the encrypted file has been read back and opened. The next
// status or load that finds the marker beside an intact plain file knows the code was never
// handed out: it sets the encrypted file aside and the plain file stays in charge.
class EncryptedStore {
  public:
    // `keychain` must outlive the store and tolerate calls from several threads.
    EncryptedStore(Keychain& keychain, std::string app_data_folder, DiskFiles files = DiskFiles());

    Result<EncStatus> status();
    // Encrypts the map under a new data key and returns the recovery code, shown once.
    // `from_plain_file`: the map is the plain file's (turning encryption on), so a plain file
    // that cannot be read, or holds keys the map lacks, stops it. A restore passes false: its map
    // replaces whatever the plain file held, which is kept aside all the same.
    Result<std::string> enable(std::string_view plaintext_json, bool from_plain_file = true);
    Result<std::string> load();
    Result<void> save(std::string_view plaintext_json);
    // Stores the key unwrapped by the code in the keychain and returns the map.
    Result<std::string> unlock_with_recovery_code(std::string_view recovery_code);

    std::string encrypted_file_path() const { return m_folder + "/" + kEncryptedFileName; }
    std::string plain_file_path() const { return m_folder + "/" + kPlainFileName; }

    std::string enabling_marker_path() const { return m_folder + "/" + kEnablingMarkerName; }

  private:
    Result<void> create_folder() const;
    Result<std::string> enable_locked(std::string_view plaintext_json, bool from_plain_file);
    // Puts an encrypted file aside that an interrupted enable left beside an intact plain file
    // (see above); removes a marker that no longer means anything. Skipped while another
    // thread writes.
    Result<void> finish_interrupted_enable();
    // The plain file exists and cannot be read, or holds keys that `plaintext_json` lacks: the
    // map handed to enable is not the whole of it.
    Result<void> check_plain_file_is_covered(std::string_view plaintext_json) const;

    Keychain& m_keychain;
    const std::string m_folder;
    const DiskFiles m_files;
    std::mutex m_write_lock;
    std::mutex m_notice_lock;
    std::optional<std::string> m_notice;
};

// Password-protected backups: pure, nothing on disk or in the keychain changes.
// Result: the raw backup in standard Base64.
Result<std::string> encrypt_backup(std::string_view plaintext_json, std::string_view password);
// Result: the backed-up map as text.
Result<std::string> decrypt_backup(std::string_view backup_base64, std::string_view password);

} // namespace korvane
