#pragma once
// The encryption host commands: enc_status, enc_enable, enc_load, enc_save, enc_save_changes,
// enc_unlock_recovery, enc_replace_unreadable, backup_encrypt and backup_decrypt.

#include "host/core/command_registry.hpp"
#include "host/enc/disk_files.hpp"
#include "host/shell/keychain.hpp"

#include <string>

namespace korvane {

// enc_status, enc_load, enc_enable, enc_save, enc_save_changes, enc_replace_unreadable and
// backup_decrypt are registered to run on background workers (they wait on the keychain or the
// disk); the others on the main thread. `keychain` must outlive the registry and accept calls from
// several threads. The commands keep the store they share alive for as long as the registry holds
// them.
void register_enc_commands(CommandRegistry& registry, Keychain& keychain, std::string app_data_dir);

// The same with the file system calls of the caller's choosing, so that tests can make a
// write, flush or rename fail.
void register_enc_commands(CommandRegistry& registry, Keychain& keychain, std::string app_data_dir,
                           FileCalls file_calls);

} // namespace korvane
