/*
 * Implements a strict UTF-8 decoder and two walks over it: a validator that reports the offset of
 * the first fault, and a lossy converter that substitutes U+FFFD. decode_utf8_at reads one
 * character and tells valid, invalid and truncated sequences apart. check_utf8 and to_utf8_lossy
 * both advance by the length each step reports. append_utf8 encodes in the other direction on its
 * own.
 */
#include "host/core/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace korvane {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

} // namespace

Utf8Step decode_utf8_at(std::string_view bytes, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char lead = byte(at);
    if (lead < 0x80)
        return {Utf8Step::Kind::Valid, lead, 1};

    // RFC 3629 §4: the lead byte fixes the length and the range of the second byte, which is
    // what rules out overlong forms, surrogates and code points above U+10FFFF.
    std::size_t length = 0;
    // Allowed range of the second byte; only the leads E0, ED, F0 and F4 narrow it.
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    char32_t code_point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0F;
        // E0 below A0 would be overlong; ED above 9F would encode a surrogate.
        if (lead == 0xE0)
            second_low = 0xA0;
        if (lead == 0xED)
            second_high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07;
        // F0 below 90 would be overlong; F4 above 8F would exceed U+10FFFF.
        if (lead == 0xF0)
            second_low = 0x90;
        if (lead == 0xF4)
            second_high = 0x8F;
    } else {
        // Continuation bytes 80 to BF, the overlong leads C0 and C1, and F5 to FF cannot start a
        // character.
        return {Utf8Step::Kind::Invalid, 0, 1};
    }

    std::size_t taken = 1;
    for (; taken < length && at + taken < bytes.size(); ++taken) {
        unsigned char next = byte(at + taken);
        unsigned char low = taken == 1 ? second_low : 0x80;
        unsigned char high = taken == 1 ? second_high : 0xBF;
        if (next < low || next > high)
            return {Utf8Step::Kind::Invalid, 0, taken};
        code_point = (code_point << 6) | (next & 0x3F);
    }
    if (taken < length)
        return {Utf8Step::Kind::Truncated, 0, taken};
    return {Utf8Step::Kind::Valid, code_point, length};
}

void append_utf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

Result<void> check_utf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Data maps are mostly ASCII: skip eight such bytes at a time.
        if (i + 8 <= bytes.size()) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + i, sizeof word);
            // A zero result means every byte of the word has its high bit clear, so all eight
            // bytes are ASCII. A word with any non-ASCII byte falls through to the one-step
            // decoder.
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        Utf8Step step = decode_utf8_at(bytes, i);
        if (step.kind == Utf8Step::Kind::Invalid)
            return fail("invalid byte sequence at offset " + std::to_string(i));
        if (step.kind == Utf8Step::Kind::Truncated)
            return fail("incomplete byte sequence at offset " + std::to_string(i));
        i += step.length;
    }
    return {};
}

std::string to_utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        Utf8Step step = decode_utf8_at(bytes, at);
        // Invalid and Truncated steps each append a single U+FFFD for the bytes they consumed. For
        // example, E2 82 at the end of the text gives one replacement, not two.
        if (step.valid())
            out.append(bytes.substr(at, step.length));
        else
            out.append(kReplacement);
        at += step.length;
    }
    return out;
}

} // namespace korvane
