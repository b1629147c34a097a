#include "host/core/json_parse.hpp"

#include <cstddef>
#include <simdjson.h>
#include <unordered_map>

namespace korvane {
namespace {

Json convert(simdjson::dom::element element);

// Objects with more keys than this find a repeated key through a hash index: the object's own
// lookup is a linear search, which would make reading a large object quadratic.
constexpr std::size_t kLinearLookupKeys = 32;

// An object with its keys in the order of the text. A key given twice keeps its first place and
// its last value, as JSON.parse does.
Json convert_object(simdjson::dom::object fields) {
    Json object = Json::object();
    auto& members = object.get_ref<Json::object_t&>();
    const std::size_t count = fields.size();
    members.reserve(count);
    if (count <= kLinearLookupKeys) {
        for (auto field : fields)
            members[std::string(field.key)] = convert(field.value);
        return object;
    }
    std::unordered_map<std::string_view, std::size_t> position;
    position.reserve(count);
    for (auto field : fields) {
        auto [known, added] = position.try_emplace(field.key, members.size());
        if (added)
            members.emplace_back(std::string(field.key), convert(field.value));
        else
            (members.begin() + static_cast<std::ptrdiff_t>(known->second))->second =
                convert(field.value);
    }
    return object;
}

Json convert(simdjson::dom::element element) {
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::ARRAY: {
        Json array = Json::array();
        simdjson::dom::array items = element.get_array().value_unsafe();
        for (simdjson::dom::element item : items)
            array.push_back(convert(item));
        return array;
    }
    case element_type::OBJECT:
        return convert_object(element.get_object().value_unsafe());
    case element_type::INT64:
        return element.get_int64().value_unsafe();
    case element_type::UINT64:
        return element.get_uint64().value_unsafe();
    case element_type::DOUBLE:
        return element.get_double().value_unsafe();
    case element_type::STRING:
        return std::string(element.get_string().value_unsafe());
    case element_type::BOOL:
        return element.get_bool().value_unsafe();
    case element_type::NULL_VALUE:
        return nullptr;
    }
    return nullptr;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The UTF-16 code unit of a "\uXXXX" escape starting at `at`, or -1.
int escaped_unit(std::string_view text, std::size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u')
        return -1;
    int unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        int digit = hex_digit(text[i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

bool is_high_surrogate(int unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(int unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Whether the text escapes any surrogate at all; most messages do not, and skip the copy.
bool mentions_surrogates(std::string_view text) {
    for (auto at = text.find("\\u"); at != std::string_view::npos; at = text.find("\\u", at + 1))
        if (at + 2 < text.size() && (text[at + 2] == 'd' || text[at + 2] == 'D'))
            return true;
    return false;
}

} // namespace

std::string replace_lone_surrogates(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i++];
            continue;
        }
        int unit = escaped_unit(text, i);
        if (unit < 0) {
            // Any other escape: copied whole, so an escaped backslash is never read as the
            // start of another escape.
            out.append(text.substr(i, 2));
            i += 2;
            continue;
        }
        if (is_high_surrogate(unit) && is_low_surrogate(escaped_unit(text, i + 6))) {
            out.append(text.substr(i, 12));
            i += 12;
            continue;
        }
        if (is_high_surrogate(unit) || is_low_surrogate(unit))
            out += "\\ufffd";
        else
            out.append(text.substr(i, 6));
        i += 6;
    }
    return out;
}

Result<Json> parse_json(std::string_view text) {
    // One parser per thread keeps its buffers between calls.
    thread_local simdjson::dom::parser parser;
    std::string repaired;
    if (mentions_surrogates(text)) {
        repaired = replace_lone_surrogates(text);
        text = repaired;
    }
    simdjson::dom::element root;
    auto error = parser.parse(simdjson::padded_string(text)).get(root);
    if (error == simdjson::NUMBER_ERROR) {
        // An integer beyond 64 bits (JSON.stringify writes 1e20 as 21 digits) is read as a
        // double, as JSON.parse reads it; the slower reader is used only for such a text.
        Json read = Json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (!read.is_discarded())
            return read;
    }
    if (error != simdjson::SUCCESS)
        return fail(std::string("Malformed JSON: ") + simdjson::error_message(error));
    return convert(root);
}

} // namespace korvane
