// Test tool for the kill-during-save test (tests/crash/enc_crash_test.py): saves the data map
// through the enc_save command in an endless loop, so that the driver can kill it at any moment,
// and checks afterwards that the encrypted file still opens to one whole map.
//
// The data key is a fixed test key held by an in-memory keychain: this tool never touches the
// system keychain and must never be pointed at real data.

#include "host/app/single_instance.hpp"
#include "host/core/command_registry.hpp"
#include "host/crypto/base64.hpp"
#include "host/crypto/store.hpp"
#include "host/enc/disk_files.hpp"
#include "host/enc/enc_commands.hpp"
#include "host/enc/encrypted_store.hpp"
#include "host/enc/key_custody.hpp"
#include "host/enc/memory_keychain.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <poll.h>
#include <string>
#include <thread>

namespace {

using korvane::Json;
using korvane::Result;

constexpr const char* kUsage = R"(usage:
  enc_save_loop init FOLDER                writes a new korvane-data.enc holding map 0
  enc_save_loop save FOLDER START [STEP]   saves maps START, START+STEP, ... until killed
  enc_save_loop app FOLDER START           as the program starts: claims the folder first, then
                                           saves as "save" does and answers later starts; prints
                                           "primary" once it holds the folder and "shown" for
                                           each later start. A start that finds the folder held
                                           prints "handed over" and exits with status 3.
  enc_save_loop check FOLDER               prints the number of the map in korvane-data.enc, or
                                           fails
)";

constexpr const char* kTestRecoveryCode = "TEST-TEST-TEST-TEST-TEST-TEST";

korvane::crypto::Key test_key() {
    korvane::crypto::Bytes bytes(korvane::crypto::kKeySize);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(0x5c ^ i);
    }
    return korvane::crypto::Key::from_bytes(bytes).value();
}

// The in-memory keychain holding the fixed test key.
void hold_test_key(korvane::MemoryKeychain& keychain) {
    (void)keychain.set(korvane::kDataKeyAccount,
                       korvane::crypto::base64_encode(test_key().bytes()));
}

// Map n identifies itself: its padding's length and letter follow from n, so a map that is
// cut short or mixed with another cannot pass the check. Sizes run up to half a megabyte so
// that a kill often lands inside a write.
std::string padding_for(long long n) {
    const auto length = static_cast<std::size_t>((n * 7919) % (512 * 1024));
    return std::string(length, static_cast<char>('a' + n % 26));
}

std::string map_text(long long n) {
    return Json{{"n", n}, {"pad", padding_for(n)}}.dump();
}

int fail_with(const std::string& message) {
    std::cerr << "enc_save_loop: " << message << "\n";
    return 1;
}

int init(const std::string& folder) {
    korvane::DiskFiles files;
    if (auto created = files.create_private_folder(folder); !created) {
        return fail_with(created.error());
    }
    auto file = korvane::crypto::encode_store(test_key(), kTestRecoveryCode,
                                              korvane::crypto::as_bytes(map_text(0)));
    if (!file) {
        return fail_with(file.error());
    }
    auto written = files.atomic_replace(folder + "/" + korvane::kEncryptedFileName, *file);
    return written ? 0 : fail_with(written.error());
}

int save_forever(const std::string& folder, long long start, long long step) {
    if (step < 1) {
        return fail_with("the step must be at least 1");
    }
    korvane::MemoryKeychain keychain;
    hold_test_key(keychain);
    korvane::CommandRegistry registry;
    korvane::register_enc_commands(registry, keychain, folder);
    for (long long n = start;; n += step) {
        auto saved = registry.call("enc_save", {{"plaintextJson", map_text(n)}});
        if (!saved) {
            return fail_with("save " + std::to_string(n) + ": " + saved.error());
        }
    }
}

// What the program does before anything else: one process per data folder.
int save_as_app(const std::string& folder, long long start) {
    auto claim = korvane::claim_data_folder(folder, std::chrono::seconds(5));
    if (!claim) {
        return fail_with(claim.error());
    }
    if (!claim->primary) {
        std::cout << "handed over" << std::endl;
        return 3;
    }
    korvane::remove_leftover_temporary_files(folder);
    std::cout << "primary" << std::endl;
    std::thread answering([&primary = *claim->primary] {
        while (true) {
            pollfd ready{primary.listen_fd(), POLLIN, 0};
            if (::poll(&ready, 1, -1) > 0) {
                primary.answer_one([] { std::cout << "shown" << std::endl; });
            }
        }
    });
    answering.detach();
    return save_forever(folder, start, 1);
}

int check(const std::string& folder) {
    korvane::MemoryKeychain keychain;
    hold_test_key(keychain);
    korvane::CommandRegistry registry;
    korvane::register_enc_commands(registry, keychain, folder);
    auto loaded = registry.call("enc_load", Json::object());
    if (!loaded) {
        return fail_with("load: " + loaded.error());
    }
    const Json map = Json::parse(loaded->get<std::string>(), nullptr, false);
    if (!map.is_object() || !map.contains("n") || !map["n"].is_number_integer() ||
        map.size() != 2) {
        return fail_with("the map is not one of ours");
    }
    const long long n = map["n"].get<long long>();
    if (map.value("pad", std::string()) != padding_for(n)) {
        return fail_with("map " + std::to_string(n) + " is incomplete or mixed");
    }
    std::cout << n << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "init" && argc == 3) {
        return init(argv[2]);
    }
    if (command == "save" && (argc == 4 || argc == 5)) {
        return save_forever(argv[2], std::atoll(argv[3]), argc == 5 ? std::atoll(argv[4]) : 1);
    }
    if (command == "app" && argc == 4) {
        return save_as_app(argv[2], std::atoll(argv[3]));
    }
    if (command == "check" && argc == 3) {
        return check(argv[2]);
    }
    std::cerr << kUsage;
    return 2;
}
