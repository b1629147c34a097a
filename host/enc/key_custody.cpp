/*
 * Reads and writes the data key as Base64 text in one keychain entry. Each temporary copy of the
 * key, as text or as bytes, is wiped once it has been decoded or stored.
 */
#include "host/enc/key_custody.hpp"

#include "host/crypto/base64.hpp"

#include <span>
#include <string>

namespace korvane {
namespace {

// Key text must not outlive its use in freed memory.
void wipe_text(std::string& text) {
    crypto::wipe(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
}

} // namespace

Result<std::optional<crypto::Key>> load_data_key(Keychain& keychain) {
    auto stored = keychain.get(kDataKeyAccount);
    if (!stored) {
        return fail(stored.error());
    }
    // An absent entry is not an error: the caller gets an empty optional.
    if (!stored->has_value()) {
        return std::optional<crypto::Key>();
    }
    std::string& text = **stored;
    // The decoder ignores whitespace around the text.
    auto decoded = crypto::base64_decode(text);
    // The text is wiped before the decode result is looked at, so it is cleared on the error path
    // too.
    wipe_text(text);
    if (!decoded) {
        return fail("stored key is corrupt: " + decoded.error());
    }
    auto key = crypto::Key::from_bytes(*decoded);
    // The decoded bytes are wiped whether or not from_bytes accepted their length.
    crypto::wipe(*decoded);
    if (!key) {
        return fail("stored key has the wrong length");
    }
    return std::optional<crypto::Key>(std::move(*key));
}

Result<void> save_data_key(Keychain& keychain, const crypto::Key& key) {
    std::string text = crypto::base64_encode(key.bytes());
    auto stored = keychain.set(kDataKeyAccount, text);
    // The text is wiped before the keychain's result is passed on, whether that result is a
    // success or a failure.
    wipe_text(text);
    return stored;
}

} // namespace korvane
