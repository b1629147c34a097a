#pragma once
// Test support: a temporary folder that is removed with everything in it, and whole-file reads
// and writes. Included by tests only.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <string_view>

namespace korvane::test_support {

// A new folder <temporary folder>/<prefix>-XXXXXX.
class TempDir {
  public:
    explicit TempDir(std::string_view prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed for " + pattern);
        m_path = pattern;
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Tests leave read-only files and folders behind, so owner rights come back first; otherwise
    // remove_all could not empty them.
    ~TempDir() {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
        std::error_code walk_error;
        for (fs::recursive_directory_iterator it(m_path, walk_error), end; !walk_error && it != end;
             it.increment(walk_error)) {
            // Links are skipped: permissions() would change their targets, which may lie outside.
            // A folder is made readable here, before the walk goes into it.
            if (!it->is_symlink(ignored))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(m_path, ignored);
    }

    const std::filesystem::path& path() const { return m_path; }
    // `name` inside the folder as a plain string, for the string and JSON arguments of commands.
    std::string operator/(std::string_view name) const {
        return m_path.string() + "/" + std::string(name);
    }

  private:
    std::filesystem::path m_path;
};

// The whole file, or "" when it cannot be read.
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces the file's content; a failed write fails the running test rather than leaving a
// fixture that is silently wrong.
inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    EXPECT_FALSE(out.fail()) << "could not write " << path;
}

} // namespace korvane::test_support
