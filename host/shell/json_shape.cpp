/*
 * Measures how deeply JSON nests in three ways without recursing: a one-counter scan of raw text,
 * a walk over a parsed value with an explicit stack, and a SAX parse that never builds the
 * document. The SAX handler collects the top-level object's keys and stops the parse as soon as
 * the depth limit is crossed.
 */
#include "host/shell/json_shape.hpp"

namespace korvane {

// Uses one counter, not a stack, so mismatched pairs such as "[}" still balance. Example: in
// {"a":[{}]} the count reaches 3 at the inner "{", so a limit of 2 returns true there.
bool json_nests_deeper_than(std::string_view text, std::size_t max_depth) {
    std::size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        if (in_string) {
            // An escaped character is skipped whole, so in "\\" the first backslash consumes the
            // second and the following quote closes the string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // Checked on each opening, so text that never closes still returns as soon as the
            // limit is crossed.
            if (++depth > max_depth)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

bool json_value_nests_deeper_than(const Json& value, std::size_t max_depth) {
    // Each entry: a container and its depth.
    std::vector<std::pair<const Json*, std::size_t>> pending{{&value, 1}};
    while (!pending.empty()) {
        // Each entry carries its own depth, so popping from the back still visits every container.
        // Example: {"a":[{}]} pushes the object at 1, the array at 2 and the inner object at 3.
        auto [node, depth] = pending.back();
        pending.pop_back();
        // Only the root can be a scalar here, because children are pushed only when structured; a
        // scalar root therefore counts as depth 0.
        if (!node->is_structured())
            continue;
        if (depth > max_depth)
            return true;
        for (const auto& child : *node)
            if (child.is_structured())
                pending.emplace_back(&child, depth + 1);
    }
    return false;
}

namespace {

// Collects the top-level keys; refuses anything but an object and stops past the depth limit.
class KeyCollector final : public nlohmann::json_sax<Json> {
  public:
    explicit KeyCollector(std::size_t max_depth) : m_max_depth(max_depth) {}

    // Scalars are accepted only inside a container, so a document that is a bare scalar fails the
    // parse.
    bool null() override { return top_is_object(); }
    bool boolean(bool) override { return top_is_object(); }
    bool number_integer(number_integer_t) override { return top_is_object(); }
    bool number_unsigned(number_unsigned_t) override { return top_is_object(); }
    bool number_float(number_float_t, const string_t&) override { return top_is_object(); }
    bool string(string_t&) override { return top_is_object(); }
    bool binary(binary_t&) override { return top_is_object(); }
    bool start_object(std::size_t) override { return enter(true); }
    bool start_array(std::size_t) override { return enter(false); }
    bool end_object() override { return leave(); }
    bool end_array() override { return leave(); }
    bool key(string_t& name) override {
        // Only depth 1 is the top-level object; a duplicated key is pushed once for each time it
        // appears.
        if (m_depth == 1)
            keys.push_back(name);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    std::vector<std::string> keys;

  private:
    // A scalar at the top is not an object.
    bool top_is_object() const { return m_depth > 0; }
    bool enter(bool object) {
        // Only the outermost container is checked for kind; arrays nested inside the object are
        // accepted.
        if (m_depth == 0 && !object)
            return false;
        // The top object counts as 1, so with a limit of 512 its values may add at most 511 more
        // levels.
        return ++m_depth <= m_max_depth;
    }
    bool leave() {
        --m_depth;
        return true;
    }

    std::size_t m_max_depth;
    std::size_t m_depth = 0;
};

} // namespace

std::optional<std::vector<std::string>> json_object_keys(std::string_view text,
                                                         std::size_t max_depth) {
    KeyCollector collector(max_depth);
    bool parsed = false;
    try {
        // The final true requests strict parsing, so text after the object makes the parse fail.
        parsed =
            Json::sax_parse(text.begin(), text.end(), &collector, Json::input_format_t::json, true);
    } catch (const Json::exception&) {
        parsed = false;
    }
    if (!parsed)
        return std::nullopt;
    return std::move(collector.keys);
}

} // namespace korvane
