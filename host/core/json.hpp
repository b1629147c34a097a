#pragma once
// The host's one JSON document type. Objects keep their keys in the order they were written:
// the page relies on the order of what it stores (the oldest entry of a bounded object is its
// first key), so every value that passes through the host comes back in the order it went in.
// Two objects with the same members in another order are therefore not equal.

#include <nlohmann/json.hpp>

namespace korvane {

using Json = nlohmann::ordered_json;

} // namespace korvane
