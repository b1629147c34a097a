// Test tool: runs the host's encrypted-file and backup code on files, so that an independent
// implementation can check the formats byte for byte (tests/crosscheck/crypto_crosscheck.py).
// Keys and passwords come as arguments; this is for tests only.

#include "host/crypto/backup.hpp"
#include "host/crypto/base64.hpp"
#include "host/crypto/recovery_code.hpp"
#include "host/crypto/store.hpp"
#include "host/crypto/test_support.hpp"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace korvane::crypto;
using korvane::Result;

// Printed to stderr with status 2 when the command is unknown or has the wrong number of
// arguments.
constexpr const char* kUsage = R"(usage:
  crypto_vectors seal-store KEYHEX CODE PLAINFILE OUTFILE
  crypto_vectors reseal-store KEYHEX INFILE PLAINFILE OUTFILE
  crypto_vectors open-store KEYHEX INFILE OUTFILE
  crypto_vectors recover-store CODE INFILE OUTFILE     (prints the data key in hex)
  crypto_vectors encrypt-backup PASSWORD PLAINFILE OUTFILE   (writes Base64 text)
  crypto_vectors decrypt-backup PASSWORD B64FILE OUTFILE
  crypto_vectors recovery-code
)";

// Throws instead of returning empty bytes, so a missing input ends the run through main's handler
// with status 1.
Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, ByteView bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened also leaves the stream failed, so it is reported here too.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Turns a failed Result into an exception carrying its error text, which main prints; on success
// the value is moved out.
template <typename T> T take(Result<T> result) {
    if (!result) {
        throw std::runtime_error(result.error());
    }
    return std::move(result).value();
}

// A key of the wrong form is rejected by Key::from_bytes and becomes an exception through take.
Key key_arg(const std::string& hex) {
    return take(Key::from_bytes(testing::from_hex(hex)));
}

// `a` holds the arguments after the program name, so each count includes the command itself. For
// example, seal-store with its four arguments gives a size of 5.
int run(const std::vector<std::string>& a) {
    // With no arguments the command is empty, which matches no command and falls through to the
    // usage text.
    const std::string& cmd = a.empty() ? std::string() : a[0];
    if (cmd == "seal-store" && a.size() == 5) {
        write_file(a[4], take(encode_store(key_arg(a[1]), a[2], read_file(a[3]))));
    } else if (cmd == "reseal-store" && a.size() == 5) {
        // The command line gives the key before the input file, while reseal_store takes the file
        // first.
        write_file(a[4], take(reseal_store(read_file(a[2]), key_arg(a[1]), read_file(a[3]))));
    } else if (cmd == "open-store" && a.size() == 4) {
        write_file(a[3], take(open_store(read_file(a[2]), key_arg(a[1]))));
    } else if (cmd == "recover-store" && a.size() == 4) {
        // Writes the recovered plaintext to the output file and prints the data key on stdout.
        const RecoveredStore recovered = take(decode_store_with_recovery(read_file(a[2]), a[1]));
        write_file(a[3], recovered.plaintext);
        std::cout << testing::to_hex(recovered.data_key.bytes()) << '\n';
    } else if (cmd == "encrypt-backup" && a.size() == 4) {
        write_file(a[3], as_bytes(base64_encode(take(encode_backup(a[1], read_file(a[2]))))));
    } else if (cmd == "decrypt-backup" && a.size() == 4) {
        const Bytes text = read_file(a[2]);
        // The backup file holds Base64 text, which is decoded to raw bytes before decryption.
        const Bytes raw = take(base64_decode(
            std::string_view(reinterpret_cast<const char*>(text.data()), text.size())));
        write_file(a[3], take(decode_backup(a[1], raw)));
    } else if (cmd == "recovery-code" && a.size() == 1) {
        std::cout << take(new_recovery_code()) << '\n';
    } else {
        std::cerr << kUsage;
        return 2;
    }
    return 0;
}

} // namespace

// Exit status 0 means done, 1 means a failure reported on stderr, and 2 means a usage error.
int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
