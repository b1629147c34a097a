#pragma once
// The decrypted data map as the last save wrote it, kept as one JSON text per top-level key, so
// that a later save can be sent as only the keys written since: the text of the whole map is put
// together here from the kept texts and the new ones.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

class HeldMap {
  public:
    // The JSON object in `json` split at its top-level keys (a key given twice keeps its last
    // value); nullopt when the text is not one JSON object. An escaped lone surrogate reads as
    // U+FFFD, as everywhere the host reads the page's JSON.
    static std::optional<HeldMap> split(std::string_view json);

    // Whether `json` is one JSON value, as `set` takes it.
    static bool is_value(std::string_view json);

    // Sets `key` to the value in `value_json`, which the caller checked with is_value.
    void set(const std::string& key, std::string value_json);
    void remove(const std::string& key);

    // The whole map as one JSON object.
    std::string text() const;
    std::size_t size() const { return m_values.size(); }

  private:
    std::map<std::string, std::string> m_values;
};

} // namespace korvane
