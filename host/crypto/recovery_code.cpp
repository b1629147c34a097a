#include "host/crypto/recovery_code.hpp"

#include "host/crypto/primitives.hpp"

#include <array>

namespace korvane::crypto {

std::string recovery_code_from_bytes(std::span<const std::uint8_t, kRecoverySymbols> bytes) {
    std::string code;
    code.reserve(kRecoveryCodeLength);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0 && i % 4 == 0) {
            code.push_back('-');
        }
        // The modulo bias (248..255 wrap to "A".."H") costs 0.05 of the code's 118.9 bits of
        // entropy, too little to be worth rejection sampling.
        code.push_back(kRecoveryAlphabet[bytes[i] % kRecoveryAlphabet.size()]);
    }
    return code;
}

Result<std::string> new_recovery_code() {
    std::array<std::uint8_t, kRecoverySymbols> bytes{};
    if (auto ok = random_bytes(bytes); !ok) {
        return fail(ok.error());
    }
    std::string code = recovery_code_from_bytes(bytes);
    wipe(bytes);
    return code;
}

} // namespace korvane::crypto
