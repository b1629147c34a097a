// libFuzzer target for the backup parser: the header checks of decode_backup (split_backup) and
// its final AES-256-GCM open. The password's key derivation (64 MiB) is replaced by a fixed key;
// seeds in fuzz/corpus/backup sealed under that key reach the success path.

#include "host/crypto/backup.hpp"
#include "host/crypto/primitives.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace korvane::crypto;

namespace {

void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "backup_fuzz: %s\n", what);
        std::abort();
    }
}

const Key& fixed_key() {
    static const Key key = [] {
        Bytes bytes(kKeySize);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(i);
        }
        return Key::from_bytes(bytes).value();
    }();
    return key;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView raw(data, size);
    const bool has_magic =
        size >= kBackupMagic.size() && std::equal(kBackupMagic.begin(), kBackupMagic.end(), data);
    const auto parts = split_backup(raw);
    if (!parts) {
        if (size < kBackupHeaderSize || !has_magic) {
            require(parts.error() == "not an Korvane encrypted backup", "magic error");
        } else {
            require(parts.error() == "unsupported backup version " + std::to_string(data[7]),
                    "version error");
        }
        return 0;
    }
    require(size >= kBackupHeaderSize && has_magic && data[7] == kBackupVersion, "bad accepted");
    require(parts->salt.data() == data + 8 && parts->salt.size() == 16, "salt");
    require(parts->nonce.data() == data + 24 && parts->nonce.size() == 12, "nonce");
    require(parts->sealed.data() == data + 36 && parts->sealed.size() == size - 36, "sealed");

    const auto plaintext = open(fixed_key(), parts->nonce, parts->sealed);
    if (plaintext) {
        require(plaintext->size() + kTagSize == parts->sealed.size(), "plaintext size");
    } else {
        require(plaintext.error() == "authentication failed", "open error");
    }
    return 0;
}
