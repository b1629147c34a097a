#pragma once
// What the page needs before it can draw its first view, in one answer instead of a chain of
// calls: the encryption state, then either the decrypted data map (encryption on and unlocked)
// or the plain data file opened with its settings. The keychain and the encrypted file are read
// on a worker from the moment the command is registered, while the window and the web process
// start, so the main thread never waits on them.

#include "host/core/command_registry.hpp"

namespace korvane {

// Registers "app_start_state" (no arguments). Needs enc_status and enc_load already in
// `registry`, and plugin:store|load, keys and get when the page calls. The first call is answered
// from the reading begun here (as soon as it is done); a later one (a reloaded page) reads again.
//
// The answer: {"encryption": {"encrypted", "unlocked"[, "notice"]}} or {"encryptionError": text};
// with encryption on and unlocked also "dataMap" (the map as JSON text) or "dataMapError"; with
// encryption off "store" (plugin:store|load's answer plus "settings": [[key, value], ...] of the
// "setting." keys) or "storeError". Nothing from the keychain itself is ever part of it.
// Main thread only.
void register_start_state_command(CommandRegistry& registry);

} // namespace korvane
