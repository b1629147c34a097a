/*
 * Encodes bytes as standard Base64 and decodes it strictly. The encoder packs each three bytes
 * into 24 bits and writes four 6-bit symbols, padding a last group of one or two bytes. The
 * decoder trims surrounding whitespace, counts trailing pad characters, and scans the rest for
 * misplaced pads and foreign characters. It then checks the length, decodes whole groups, and
 * finally requires the bits left over in a short last group to be zero.
 */
#include "host/crypto/base64.hpp"

#include <array>
#include <cstdint>

namespace korvane::crypto {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';
constexpr std::uint8_t kInvalid = 0xff;

// Every byte outside the alphabet maps to kInvalid; alphabet indices run from 0 to 63, so they
// never equal it.
constexpr std::array<std::uint8_t, 256> make_decode_table() {
    std::array<std::uint8_t, 256> table{};
    table.fill(kInvalid);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    }
    return table;
}
constexpr auto kDecode = make_decode_table();

constexpr bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

std::string base64_encode(ByteView bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(kAlphabet[(n >> 6) & 63]);
        out.push_back(kAlphabet[n & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    // One byte gives two symbols, the second with four zero bits, followed by two pads: "f"
    // becomes "Zg==".
    if (rest == 1) {
        const std::uint32_t n = std::uint32_t{bytes[i]} << 16;
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(kPad);
        out.push_back(kPad);
    } else if (rest == 2) {
        const std::uint32_t n =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(kAlphabet[(n >> 6) & 63]);
        out.push_back(kPad);
    }
    return out;
}

Result<Bytes> base64_decode(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_space(text[begin])) {
        ++begin;
    }
    while (end > begin && is_space(text[end - 1])) {
        --end;
    }
    const std::string_view body = text.substr(begin, end - begin);

    // Padding may only fill the last one or two places of the text.
    std::size_t padding = 0;
    if (!body.empty() && body.back() == kPad) {
        // At most two pads are counted; in "A===" the third pad from the end stays in the data
        // part and is reported at offset 1.
        padding = (body.size() >= 2 && body[body.size() - 2] == kPad) ? 2 : 1;
    }
    const std::size_t data_len = body.size() - padding;
    // Offsets add begin so they point into the original text: "  Zm 9v" reports 4.
    for (std::size_t i = 0; i < data_len; ++i) {
        const char c = body[i];
        // The pad test comes first because "=" is also absent from the table and would otherwise
        // be reported as a foreign character.
        if (c == kPad) {
            return fail("misplaced Base64 padding at offset " + std::to_string(begin + i));
        }
        if (kDecode[static_cast<unsigned char>(c)] == kInvalid) {
            return fail("invalid Base64 character at offset " + std::to_string(begin + i));
        }
    }
    // The length is checked only after the scan, so "Zm9v\nYmFy" reports its character rather than
    // its length.
    if (body.size() % 4 != 0) {
        return fail("Base64 text length is not a multiple of 4");
    }

    Bytes out;
    out.reserve(data_len / 4 * 3 + 2);
    std::size_t i = 0;
    for (; i + 4 <= data_len; i += 4) {
        const std::uint32_t n =
            (std::uint32_t{kDecode[static_cast<unsigned char>(body[i])]} << 18) |
            (std::uint32_t{kDecode[static_cast<unsigned char>(body[i + 1])]} << 12) |
            (std::uint32_t{kDecode[static_cast<unsigned char>(body[i + 2])]} << 6) |
            kDecode[static_cast<unsigned char>(body[i + 3])];
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(n));
    }
    // 0, 2 or 3: a whole text with one or two pad characters leaves 3 or 2 symbols.
    const std::size_t rest = data_len - i;
    if (rest > 0) {
        std::uint32_t n = (std::uint32_t{kDecode[static_cast<unsigned char>(body[i])]} << 18) |
                          (std::uint32_t{kDecode[static_cast<unsigned char>(body[i + 1])]} << 12);
        if (rest == 3) {
            n |= std::uint32_t{kDecode[static_cast<unsigned char>(body[i + 2])]} << 6;
        }
        // RFC 4648 §3.5: the bits below the last whole byte must be zero in a canonical text.
        const std::uint32_t unused_mask = rest == 2 ? 0xffffu : 0xffu;
        if ((n & unused_mask) != 0) {
            return fail("Base64 text has non-zero padding bits");
        }
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (rest == 3) {
            out.push_back(static_cast<std::uint8_t>(n >> 8));
        }
    }
    return out;
}

} // namespace korvane::crypto
