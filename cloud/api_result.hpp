#pragma once
// The outcome of a service call: a value, or the HTTP status with the JSON error the client gets.
// Member names follow std::expected, like korvane::Result, but the error carries a status.

#include <string>
#include <utility>
#include <variant>

namespace korvane::cloud {

struct ApiError {
    int status = 500;
    std::string code;                  // stable, machine-readable ("rate_limited")
    std::string message;               // one English sentence for people
    long long retry_after_seconds = 0; // sent as Retry-After when above zero
};

inline ApiError api_error(int status, std::string code, std::string message,
                          long long retry_after_seconds = 0) {
    return ApiError{status, std::move(code), std::move(message), retry_after_seconds};
}

template <typename T> class [[nodiscard]] ApiResult {
  public:
    ApiResult(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    ApiResult(ApiError error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool has_value() const { return m_state.index() == 0; }
    explicit operator bool() const { return has_value(); }
    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    const ApiError& error() const { return std::get<1>(m_state); }

  private:
    std::variant<T, ApiError> m_state;
};

template <> class [[nodiscard]] ApiResult<void> {
  public:
    ApiResult() = default;
    ApiResult(ApiError error) : m_error(std::move(error)), m_failed(true) {}

    bool has_value() const { return !m_failed; }
    explicit operator bool() const { return has_value(); }
    const ApiError& error() const { return m_error; }

  private:
    ApiError m_error;
    bool m_failed = false;
};

} // namespace korvane::cloud
