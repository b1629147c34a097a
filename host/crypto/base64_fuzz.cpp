// libFuzzer target for the strict Base64 decoder. Properties: whatever decodes re-encodes to the
// same text (without the whitespace around it), so no two texts decode to the same bytes; and
// every byte string survives encode then decode.

#include "host/crypto/base64.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace korvane::crypto;

namespace {

void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "base64_fuzz: %s\n", what);
        std::abort();
    }
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto decoded = base64_decode(text)) {
        require(base64_encode(*decoded) == trimmed(text), "accepted a non-canonical text");
    } else {
        require(!decoded.error().empty(), "empty error description");
    }

    const ByteView bytes(data, size);
    const auto round_trip = base64_decode(base64_encode(bytes));
    require(round_trip.has_value() &&
                std::equal(round_trip->begin(), round_trip->end(), bytes.begin(), bytes.end()),
            "encode then decode lost bytes");
    return 0;
}
