#include "host/commands/content_hash.hpp"

#include "host/commands/fs_io.hpp"
#include "host/core/unique_fd.hpp"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace korvane {
namespace {

constexpr std::size_t kReadChunk = 256 * 1024;

struct FreeDigestContext {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::string to_hex(const unsigned char* bytes, unsigned int length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0f];
    }
    return out;
}

// Opens a regular file for reading; a FIFO or device would block or never end.
Result<UniqueFd> open_regular(const std::string& path, std::uint64_t& size) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid())
        return fail(system_error_text(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return fail(system_error_text(errno));
    if (!S_ISREG(info.st_mode))
        return fail(std::string("Not a regular file"));
    size = static_cast<std::uint64_t>(info.st_size);
    return fd;
}

// SHA-256 in hex of the file's bytes from its start, up to `limit` bytes (all when 0).
Result<std::string> sha256_of(int fd, std::uint64_t limit) {
    std::unique_ptr<EVP_MD_CTX, FreeDigestContext> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return fail(std::string("The digest could not be started"));
    std::string buffer(kReadChunk, '\0');
    std::uint64_t total = 0;
    while (limit == 0 || total < limit) {
        std::size_t want = buffer.size();
        if (limit != 0 && limit - total < want)
            want = static_cast<std::size_t>(limit - total);
        ssize_t got = ::pread(fd, buffer.data(), want, static_cast<off_t>(total));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(system_error_text(errno));
        }
        if (got == 0)
            break;
        if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(got)) != 1)
            return fail(std::string("The digest could not be computed"));
        total += static_cast<std::uint64_t>(got);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return fail(std::string("The digest could not be finished"));
    return to_hex(digest, length);
}

struct FirstLook {
    std::string resolved;
    std::uint64_t size = 0;
    std::string first_block; // SHA-256 of the first block; of the whole file when it is no longer
};

Result<FirstLook> look_at(const std::string& path, const PathScope& scope,
                          const ResolvePath& resolve, std::size_t first_block) {
    auto resolved = check_path_in_scope(path, scope, resolve);
    if (!resolved)
        return fail(resolved.error());
    FirstLook look;
    look.resolved = *resolved;
    auto fd = open_regular(look.resolved, look.size);
    if (!fd)
        return fail(fd.error());
    auto digest = sha256_of(fd->get(), first_block);
    if (!digest)
        return fail(digest.error());
    look.first_block = std::move(*digest);
    return look;
}

Result<std::string> whole_file_digest(const std::string& resolved) {
    std::uint64_t size = 0;
    auto fd = open_regular(resolved, size);
    if (!fd)
        return fail(fd.error());
    return sha256_of(fd->get(), 0);
}

} // namespace

std::vector<FileDigest> hash_files(const std::vector<std::string>& paths, const PathScope& scope,
                                   const ResolvePath& resolve, std::size_t first_block) {
    std::vector<FileDigest> answers(paths.size());
    std::vector<std::optional<FirstLook>> looks(paths.size());
    std::map<std::pair<std::uint64_t, std::string>, int> sharing;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        answers[i].path = paths[i];
        auto look = look_at(paths[i], scope, resolve, first_block);
        if (!look) {
            answers[i].error = "Couldn't read file: " + look.error();
            continue;
        }
        ++sharing[{look->size, look->first_block}];
        looks[i] = std::move(*look);
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!looks[i])
            continue;
        const FirstLook& look = *looks[i];
        if (look.size <= first_block) {
            answers[i].digest = look.first_block; // the first block is the whole file
            continue;
        }
        if (sharing[{look.size, look.first_block}] < 2) {
            answers[i].digest = "first:" + std::to_string(look.size) + ":" + look.first_block;
            continue;
        }
        auto whole = whole_file_digest(look.resolved);
        if (whole)
            answers[i].digest = std::move(*whole);
        else
            answers[i].error = "Couldn't read file: " + whole.error();
    }
    return answers;
}

void register_hash_files_command(CommandRegistry& registry, PathScope scope) {
    registry.add("hash_files", RunsOn::Background, {ArgSpec{"paths", ArgType::TextArray}},
                 [scope = std::move(scope)](const Args& args) -> Result<Json> {
                     Json answers = Json::array();
                     for (auto& answer :
                          hash_files(args.text_array("paths"), scope, resolve_real_path)) {
                         if (answer.error.empty())
                             answers.push_back({{"path", answer.path}, {"digest", answer.digest}});
                         else
                             answers.push_back({{"path", answer.path}, {"error", answer.error}});
                     }
                     return answers;
                 });
}

} // namespace korvane
