#include "host/enc/held_map.hpp"

#include "host/core/json_parse.hpp"

#include <simdjson.h>

namespace korvane {
namespace {

// One parser per thread keeps its buffers between calls.
simdjson::dom::parser& thread_parser() {
    thread_local simdjson::dom::parser parser;
    return parser;
}

// simdjson refuses an escaped lone surrogate, which JSON.stringify writes for half a pair: such a
// text is read again with U+FFFD in its place.
simdjson::simdjson_result<simdjson::dom::element> parse(std::string_view json) {
    auto parsed = thread_parser().parse(simdjson::padded_string(json));
    if (parsed.error() == simdjson::SUCCESS)
        return parsed;
    return thread_parser().parse(simdjson::padded_string(replace_lone_surrogates(json)));
}

} // namespace

std::optional<HeldMap> HeldMap::split(std::string_view json) {
    simdjson::dom::object object;
    if (parse(json).get_object().get(object) != simdjson::SUCCESS)
        return std::nullopt;
    HeldMap held;
    for (auto field : object)
        held.m_values[std::string(field.key)] = simdjson::minify(field.value);
    return held;
}

bool HeldMap::is_value(std::string_view json) {
    simdjson::dom::element value;
    return parse(json).get(value) == simdjson::SUCCESS;
}

void HeldMap::set(const std::string& key, std::string value_json) {
    m_values[key] = std::move(value_json);
}

void HeldMap::remove(const std::string& key) {
    m_values.erase(key);
}

std::string HeldMap::text() const {
    std::size_t length = 2;
    for (const auto& [key, value] : m_values)
        length += key.size() + value.size() + 4;
    std::string out;
    out.reserve(length + length / 64);
    out += '{';
    bool first = true;
    for (const auto& [key, value] : m_values) {
        if (!first)
            out += ',';
        first = false;
        // Keys came out of parsed JSON, so they are valid UTF-8; nothing is replaced.
        out += Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
        out += ':';
        out += value;
    }
    out += '}';
    return out;
}

} // namespace korvane
