#include "host/core/json_parse.hpp"

#include <simdjson.h>

namespace korvane {
namespace {

nlohmann::json convert(simdjson::dom::element element) {
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::ARRAY: {
        nlohmann::json array = nlohmann::json::array();
        simdjson::dom::array items = element.get_array().value_unsafe();
        for (simdjson::dom::element item : items)
            array.push_back(convert(item));
        return array;
    }
    case element_type::OBJECT: {
        nlohmann::json object = nlohmann::json::object();
        simdjson::dom::object fields = element.get_object().value_unsafe();
        for (auto field : fields)
            object[std::string(field.key)] = convert(field.value);
        return object;
    }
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

} // namespace

Result<nlohmann::json> parse_json(std::string_view text) {
    // One parser per thread keeps its buffers between calls.
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element root;
    auto error = parser.parse(simdjson::padded_string(text)).get(root);
    if (error != simdjson::SUCCESS)
        return fail(std::string("Malformed JSON: ") + simdjson::error_message(error));
    return convert(root);
}

} // namespace korvane
