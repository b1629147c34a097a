#pragma once
// A value or the English sentence that explains why there is none. Mirrors the member names of
// std::expected so that a later move to C++23 is a rename.

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace korvane {

struct Error {
    std::string message;
};

inline Error fail(std::string message) {
    return Error{std::move(message)};
}

template <typename T> class [[nodiscard]] Result {
  public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    // Lets a command `return path;` where the result is JSON: anything T can be made from.
    template <typename U>
    requires(!std::is_same_v<std::decay_t<U>, T> && !std::is_same_v<std::decay_t<U>, Error> &&
             !std::is_same_v<std::decay_t<U>, Result> && std::is_constructible_v<T, U&&>)
        Result(U&& value)
        : m_state(std::in_place_index<0>, std::forward<U>(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error.message)) {}

    bool has_value() const { return m_state.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const std::string& error() const { return std::get<1>(m_state); }

  private:
    std::variant<T, std::string> m_state;
};

template <> class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : m_error(std::move(error.message)), m_failed(true) {}

    bool has_value() const { return !m_failed; }
    explicit operator bool() const { return has_value(); }
    void value() const {}
    const std::string& error() const { return m_error; }

  private:
    std::string m_error;
    bool m_failed = false;
};

} // namespace korvane
