// The encrypted store's costs against peers measured in the same run:
//   - derive_key (Argon2id, 64 MiB, 3 passes, 1 lane) against the reference `argon2` tool with
//     the same parameters (goal: at most 1.1x);
//   - enc_save of 1 MB and 20 MB maps, split into the AES-256-GCM pass and the rest (read, write,
//     two flushes, rename), with the AES throughput against `openssl speed -evp aes-256-gcm`
//     (goal: at least 0.8x);
//   - enc_load of a 20 MB map.
// Usage: enc_bench [FOLDER]   (FOLDER: where the data files go; default the temporary folder,
//                              which should be on a real disk for the flush figures to mean much)

#include "host/core/command_registry.hpp"
#include "host/crypto/primitives.hpp"
#include "host/crypto/store.hpp"
#include "host/enc/disk_files.hpp"
#include "host/enc/enc_commands.hpp"
#include "host/enc/encrypted_store.hpp"
#include "host/enc/key_custody.hpp"
#include "host/enc/memory_keychain.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Throughput comparisons alternate ours and the peer's one-second runs this many times and
// take the medians, so that a busy moment hurts neither side alone.
constexpr int kRateRounds = 3;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double time_ms(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median_ms(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        times.push_back(time_ms(work));
    }
    return median(times);
}

// Bytes per second of `work` over `bytes`, averaged over at least one second of repeated calls:
// the way openssl speed measures, so that both see the same share of a busy machine.
double rate_over_one_second(std::size_t bytes, const std::function<void()>& work) {
    const auto start = Clock::now();
    std::size_t calls = 0;
    double elapsed = 0;
    do {
        work();
        ++calls;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < 1.0);
    return static_cast<double>(bytes) * static_cast<double>(calls) / elapsed;
}

// Runs a shell command and returns its standard output.
std::string run_command(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
            output.append(buffer.data(), got);
        }
        ::pclose(pipe);
    }
    return output;
}

std::string to_hex(korvane::crypto::ByteView bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

// `openssl speed` prints thousands of bytes per second for each block size; the last column
// is the largest block asked for. With `block_bytes` 0 the default sizes are used (up to 16 KiB).
enum class Direction { Encrypt, Decrypt };

double openssl_gcm_bytes_per_second(std::size_t block_bytes, Direction direction) {
    std::string command = "openssl speed -evp aes-256-gcm -seconds 1";
    if (direction == Direction::Decrypt) {
        command += " -decrypt";
    }
    if (block_bytes > 0) {
        command += " -bytes " + std::to_string(block_bytes);
    }
    const std::string output = run_command(command + " 2>/dev/null");
    std::istringstream lines(output);
    std::string line;
    std::string last_row;
    while (std::getline(lines, line)) {
        if (line.rfind("AES-256-GCM", 0) == 0 || line.rfind("aes-256-gcm", 0) == 0) {
            last_row = line;
        }
    }
    const auto end = last_row.find_last_of("0123456789.");
    if (end == std::string::npos) {
        return 0;
    }
    const auto begin = last_row.find_last_of(' ', end) + 1;
    return std::stod(last_row.substr(begin, end - begin + 1)) * 1000.0;
}

// A data map of about `size` bytes.
std::string map_of(std::size_t size) {
    std::string text = R"({"bench":")";
    text.reserve(size);
    for (std::size_t i = 0; text.size() + 2 < size; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text + "\"}";
}

void fail_and_exit(const std::string& what, const std::string& error) {
    std::fprintf(stderr, "enc_bench: %s: %s\n", what.c_str(), error.c_str());
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const fs::path folder = base / ("korvane-enc-bench-" + std::to_string(::getpid()));
    using korvane::Json;

    // Key derivation against the reference tool.
    const std::string salt = "somesalt16bytes!";
    const auto salt_bytes = korvane::crypto::as_bytes(salt);
    const std::string reference_command =
        "echo -n pw | argon2 " + salt + " -id -t 3 -m 16 -p 1 -l 32 -r";
    const std::string reference_hash = run_command(reference_command);
    auto ours = korvane::crypto::argon2id(korvane::crypto::kDeriveKeyParams,
                                          korvane::crypto::as_bytes("pw"), salt_bytes);
    if (!ours) {
        fail_and_exit("derive_key", ours.error());
    }
    const bool same_hash = reference_hash.rfind(to_hex(*ours), 0) == 0;
    // Interleaved, so that both see the same share of a busy machine.
    constexpr int kDeriveRuns = 7;
    std::vector<double> ours_ms;
    std::vector<double> reference_ms;
    std::vector<double> spawn_ms;
    for (int i = 0; i < kDeriveRuns; ++i) {
        ours_ms.push_back(time_ms([&] {
            if (!korvane::crypto::derive_key("pw", salt_bytes)) {
                fail_and_exit("derive_key", "failed");
            }
        }));
        reference_ms.push_back(time_ms([&] { run_command(reference_command); }));
        // The same pipeline with a program that does nothing: the cost of starting processes.
        spawn_ms.push_back(time_ms([&] { run_command("echo -n pw | true"); }));
    }
    const double derive = median(ours_ms);
    const double reference = median(reference_ms);
    const double spawn = median(spawn_ms);
    std::printf("derive_key (Argon2id 64 MiB, t=3, p=1), median of %d:\n", kDeriveRuns);
    std::printf("  ours %.1f ms; argon2 tool %.1f ms (%.1f ms without its %.1f ms process start)\n",
                derive, reference, reference - spawn, spawn);
    std::printf("  ratio ours/tool %.2fx (start subtracted: %.2fx), same output: %s\n",
                derive / reference, derive / (reference - spawn), same_hash ? "yes" : "NO");

    // Saves and loads through the commands, on a real folder.
    korvane::MemoryKeychain keychain;
    korvane::CommandRegistry registry;
    korvane::register_enc_commands(registry, keychain, folder.string());
    auto enabled = registry.call("enc_enable", {{"plaintextJson", "{}"}});
    if (!enabled) {
        fail_and_exit("enc_enable", enabled.error());
    }
    const korvane::crypto::Key data_key = korvane::load_data_key(keychain).value().value();
    std::printf("\nopenssl speed -evp aes-256-gcm, 16 KiB blocks: %.0f MB/s\n",
                openssl_gcm_bytes_per_second(0, Direction::Encrypt) / 1e6);

    const korvane::DiskFiles files;
    const std::string encrypted_path = folder / korvane::kEncryptedFileName;
    for (const std::size_t size : {std::size_t{1} << 20, std::size_t{20} << 20}) {
        const std::string map = map_of(size);
        const Json args = {{"plaintextJson", map}};
        const int runs = size > (std::size_t{1} << 20) ? 9 : 21;
        const double total = median_ms(runs, [&] {
            if (auto saved = registry.call("enc_save", args); !saved) {
                fail_and_exit("enc_save", saved.error());
            }
        });
        // The same save without the registry, whose argument check copies the 20 MB text.
        korvane::EncryptedStore store(keychain, folder.string());
        const double store_total = median_ms(runs, [&] {
            if (auto saved = store.save(map); !saved) {
                fail_and_exit("save", saved.error());
            }
        });
        // The parts of the same save, each alone on the same bytes: the AES pass into a buffer
        // that is already mapped (what openssl speed measures), reseal_store (which allocates
        // the new file first), and the atomic replace (write, flush, rename, flush the folder).
        const auto plaintext = korvane::crypto::as_bytes(map);
        korvane::crypto::Bytes sealed(plaintext.size() + korvane::crypto::kTagSize, 1);
        korvane::crypto::Nonce nonce{};
        // Against the peer on blocks of the map's own size, in alternating one-second rounds.
        std::vector<double> aes_rates;
        std::vector<double> openssl_rates;
        for (int round = 0; round < kRateRounds; ++round) {
            openssl_rates.push_back(openssl_gcm_bytes_per_second(size, Direction::Encrypt));
            aes_rates.push_back(rate_over_one_second(size, [&] {
                if (!korvane::crypto::seal_into(data_key, plaintext, nonce, sealed)) {
                    fail_and_exit("seal_into", "failed");
                }
            }));
        }
        const double aes_rate = median(aes_rates);
        const double openssl = median(openssl_rates);
        const auto header = files.read(encrypted_path, korvane::crypto::kStoreHeaderSize).value();
        korvane::crypto::Bytes resealed;
        const double reseal = median_ms(runs, [&] {
            resealed = korvane::crypto::reseal_store(header, data_key, plaintext).value();
        });
        const double replace = median_ms(runs, [&] {
            if (auto written = files.atomic_replace(encrypted_path, resealed); !written) {
                fail_and_exit("atomic_replace", written.error());
            }
        });
        std::printf("\nenc_save of a %zu MB map, median of %d: %.2f ms through the registry, "
                    "%.2f ms in the store\n",
                    size >> 20, runs, total, store_total);
        std::printf("  AES-256-GCM pass: %.0f MB/s = %.2fx openssl speed on %zu MB blocks "
                    "(%.0f MB/s), medians of %d rounds\n",
                    aes_rate / 1e6, openssl > 0 ? aes_rate / openssl : 0.0, size >> 20,
                    openssl / 1e6, kRateRounds);
        std::printf(
            "  reseal_store (new file buffer + the AES pass) %.2f ms (%.0f%% of the store's)\n",
            reseal, 100.0 * reseal / store_total);
        std::printf(
            "  atomic replace (write + 2 flushes + rename) %.2f ms (%.0f%% of the store's)\n",
            replace, 100.0 * replace / store_total);
        std::printf("  the rest (key from the keychain, header read) %.2f ms\n",
                    store_total - reseal - replace);
    }

    // Loading the 20 MB map left by the last save.
    const double load = median_ms(9, [&] {
        if (auto loaded = registry.call("enc_load", Json::object()); !loaded) {
            fail_and_exit("enc_load", loaded.error());
        }
    });
    korvane::EncryptedStore store(keychain, folder.string());
    const double store_load = median_ms(9, [&] {
        if (auto loaded = store.load(); !loaded) {
            fail_and_exit("load", loaded.error());
        }
    });
    const auto file = files.read(encrypted_path).value();
    const double read = median_ms(9, [&] { (void)files.read(encrypted_path); });
    const double open = median_ms(9, [&] { (void)korvane::crypto::open_store(file, data_key); });
    std::vector<double> open_rates;
    std::vector<double> openssl_rates;
    for (int round = 0; round < kRateRounds; ++round) {
        openssl_rates.push_back(openssl_gcm_bytes_per_second(file.size(), Direction::Decrypt));
        open_rates.push_back(rate_over_one_second(
            file.size(), [&] { (void)korvane::crypto::open_store(file, data_key); }));
    }
    const double open_rate = median(open_rates);
    const double openssl = median(openssl_rates);
    std::printf("\nenc_load of the 20 MB map, median of 9: %.2f ms through the registry, %.2f ms "
                "in the store\n",
                load, store_load);
    std::printf("  file read %.2f ms; open_store %.2f ms: %.0f MB/s including its output buffer = "
                "%.2fx openssl speed -decrypt on 20 MB blocks (%.0f MB/s)\n",
                read, open, open_rate / 1e6, openssl > 0 ? open_rate / openssl : 0.0,
                openssl / 1e6);
    std::printf("  the rest (UTF-8 check, copy into the answer) %.2f ms\n",
                store_load - read - open);

    fs::remove_all(folder);
    return 0;
}
