// libFuzzer target for the encrypted data file parser: split_store, open_store and reseal_store.
// Key derivation (64 MiB per call) would cap the run at a few executions a second, so the data is
// opened with a fixed key; seeds in fuzz/corpus/store are sealed under that key so that the
// success paths are reached too.

#include "host/crypto/store.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace korvane::crypto;

namespace {

void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "store_fuzz: %s\n", what);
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

bool inside(ByteView part, ByteView whole) {
    return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView file(data, size);
    const auto parts = split_store(file);
    const auto opened = open_store(file, fixed_key());
    if (!parts) {
        // Every operation reports the same header error.
        require(!opened && opened.error() == parts.error(), "open_store differs from split_store");
        const auto resealed = reseal_store(file, fixed_key(), file);
        require(!resealed && resealed.error() == parts.error(), "reseal differs from split_store");
        return 0;
    }

    require(size >= kStoreHeaderSize, "a short file was accepted");
    require(parts->salt.size() == 16 && parts->wrap_nonce.size() == 12 &&
                parts->wrapped_key.size() == 48 && parts->data_nonce.size() == 12 &&
                parts->sealed_data.size() == size - kStoreHeaderSize,
            "field sizes");
    for (const ByteView part : {parts->salt, parts->wrap_nonce, parts->wrapped_key,
                                parts->data_nonce, parts->sealed_data}) {
        require(inside(part, file), "a field points outside the file");
    }
    // The unwrap step of recovery, with the fixed key in place of a derived one.
    (void)open(fixed_key(), parts->wrap_nonce, parts->wrapped_key);

    if (!opened) {
        require(opened.error() == "wrong key or the data has been tampered with", "open error");
        return 0;
    }
    require(opened->size() + kTagSize == parts->sealed_data.size(), "plaintext size");

    // A file that opens survives a save: the first 84 bytes stay, the data reopens the same.
    const auto resealed = reseal_store(file, fixed_key(), *opened);
    require(resealed.has_value(), "reseal of an opened file failed");
    require(std::equal(file.begin(), file.begin() + kStoreKeptPrefix, resealed->begin()),
            "reseal changed the kept prefix");
    const auto reopened = open_store(*resealed, fixed_key());
    require(reopened.has_value() && *reopened == *opened, "resealed file does not reopen");
    return 0;
}
