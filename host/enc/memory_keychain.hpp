#pragma once
// A keychain that lives in memory only, for test tools and benchmarks that must never touch the
// system keychain. Safe to call from several threads.

#include "host/shell/keychain.hpp"

#include <map>
#include <mutex>

namespace korvane {

class MemoryKeychain final : public Keychain {
  public:
    Result<std::optional<std::string>> get(const std::string& account) override {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(account);
        return it == m_entries.end() ? std::optional<std::string>() : it->second;
    }
    Result<void> set(const std::string& account, const std::string& value) override {
        std::lock_guard lock(m_mutex);
        m_entries[account] = value;
        return {};
    }
    Result<void> remove(const std::string& account) override {
        std::lock_guard lock(m_mutex);
        m_entries.erase(account);
        return {};
    }

  private:
    std::mutex m_mutex;
    std::map<std::string, std::string> m_entries;
};

} // namespace korvane
