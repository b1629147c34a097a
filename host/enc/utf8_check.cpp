#include "host/enc/utf8_check.hpp"

#include <cstdint>
#include <cstring>
#include <string>

namespace korvane {

Result<void> check_utf8(std::string_view bytes) {
    const auto byte_at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Data maps are mostly ASCII: skip eight such bytes at a time.
        if (i + 8 <= bytes.size()) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const std::uint8_t lead = byte_at(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // RFC 3629 §4: the lead byte fixes the length and the range of the second byte, which
        // is what rules out overlong forms, surrogates and code points above U+10FFFF.
        std::size_t length = 0;
        std::uint8_t second_low = 0x80;
        std::uint8_t second_high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            second_low = lead == 0xE0 ? 0xA0 : 0x80;
            second_high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            second_low = lead == 0xF0 ? 0x90 : 0x80;
            second_high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return fail("invalid byte sequence at offset " + std::to_string(i));
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= bytes.size()) {
                return fail("incomplete byte sequence at offset " + std::to_string(i));
            }
            const std::uint8_t next = byte_at(i + k);
            const std::uint8_t low = k == 1 ? second_low : 0x80;
            const std::uint8_t high = k == 1 ? second_high : 0xBF;
            if (next < low || next > high) {
                return fail("invalid byte sequence at offset " + std::to_string(i));
            }
        }
        i += length;
    }
    return {};
}

} // namespace korvane
