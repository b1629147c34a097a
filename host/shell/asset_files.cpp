/*
 * Decides whether a local file may be served through the asset URL, and opens it if so. open_asset
 * turns the URL into a path and checks that path against the scope. It maps the extension through
 * kAssetTypes to a MIME type and opens the file once. It then checks the descriptor's real path
 * against the scope again. Last, it reads the first 4096 bytes and checks them against the type's
 * signature. A refusal is an AssetFile that carries only an HTTP status; on success the
 * descriptor, type and size are returned together.
 */
#include "host/shell/asset_files.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>

namespace korvane {
namespace {

// Only this many bytes are read for the signature checks; a PDF header is looked for only in the
// first 1024 of them.
constexpr std::size_t kHeadBytes = 4096;

// Several extensions share one signature: jpg and jpeg, tif and tiff, and avif, heic and heif.
enum class Signature { Png, Jpeg, Gif, Webp, Bmp, Ico, Tiff, IsoImage, Svg, Pdf, Zip, Ole };

struct AssetType {
    std::string_view ext;
    std::string_view mime;
    Signature signature;
};

// Pictures the Files view shows, the PDF its frame shows, and the documents the readers take
// as bytes. Nothing else (HTML above all) is ever served.
constexpr std::array kAssetTypes = {
    AssetType{"png", "image/png", Signature::Png},
    AssetType{"jpg", "image/jpeg", Signature::Jpeg},
    AssetType{"jpeg", "image/jpeg", Signature::Jpeg},
    AssetType{"gif", "image/gif", Signature::Gif},
    AssetType{"webp", "image/webp", Signature::Webp},
    AssetType{"bmp", "image/bmp", Signature::Bmp},
    AssetType{"ico", "image/x-icon", Signature::Ico},
    AssetType{"tif", "image/tiff", Signature::Tiff},
    AssetType{"tiff", "image/tiff", Signature::Tiff},
    AssetType{"avif", "image/avif", Signature::IsoImage},
    AssetType{"heic", "image/heic", Signature::IsoImage},
    AssetType{"heif", "image/heif", Signature::IsoImage},
    AssetType{"svg", "image/svg+xml", Signature::Svg},
    AssetType{"pdf", "application/pdf", Signature::Pdf},
    AssetType{"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
              Signature::Zip},
    AssetType{"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
              Signature::Zip},
    AssetType{"xls", "application/vnd.ms-excel", Signature::Ole},
};

// Only A to Z are folded. Bytes above 0x7F pass through unchanged, so an extension with non-ASCII
// letters never matches a table entry.
std::string ascii_lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return out;
}

// A linear search with case-insensitive matching, so "PDF" finds the pdf entry. The pointer
// returned points into the constexpr table.
const AssetType* type_for(std::string_view ext) {
    std::string lower = ascii_lower(ext);
    for (const auto& type : kAssetTypes)
        if (type.ext == lower)
            return &type;
    return nullptr;
}

bool starts_with(std::string_view head, std::string_view prefix) {
    // A head shorter than the prefix gives a shorter substring, which compares unequal, so short
    // files do not match.
    return head.substr(0, prefix.size()) == prefix;
}

// The brands of an ISO base media file ("ftyp" box) that hold still pictures.
bool is_iso_image(std::string_view head) {
    // 16 bytes are needed to hold the box size, "ftyp", the major brand and the minor version.
    if (head.size() < 16 || head.substr(4, 4) != "ftyp")
        return false;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(head[i]); };
    // The box size is the big-endian 32-bit number in bytes 0 to 3; for example, 00 00 00 1c gives
    // 28.
    std::size_t box = (std::size_t{byte(0)} << 24) | (std::size_t{byte(1)} << 16) |
                      (std::size_t{byte(2)} << 8) | std::size_t{byte(3)};
    // The clamp keeps every substr in the loop below inside head, even when the size claims more
    // bytes than were read.
    box = std::min(box, head.size());
    constexpr std::array<std::string_view, 10> kBrands = {"avif", "avis", "heic", "heix", "hevc",
                                                          "hevx", "heim", "heis", "mif1", "msf1"};
    auto is_brand = [&](std::string_view brand) {
        return std::find(kBrands.begin(), kBrands.end(), brand) != kBrands.end();
    };
    // The major brand at offset 8 is checked first, then compatible brands in steps of four from
    // offset 16 up to the end of the box. For a box size of 28, the brands checked are those at
    // 16, 20 and 24.
    if (is_brand(head.substr(8, 4)))
        return true;
    for (std::size_t at = 16; at + 4 <= box; at += 4)
        if (is_brand(head.substr(at, 4)))
            return true;
    return false;
}

// A picture written as SVG: markup from the first character on, with an <svg> element.
bool is_svg(std::string_view head) {
    // A UTF-8 byte order mark is skipped before looking for the first character that is not
    // whitespace.
    if (starts_with(head, "\xEF\xBB\xBF"))
        head.remove_prefix(3);
    auto first = head.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || head[first] != '<')
        return false;
    // Once the text starts with '<', "<svg" may appear anywhere in the head and in any case, for
    // example after an XML declaration.
    return ascii_lower(head).find("<svg") != std::string::npos;
}

int status_for_open_error(int error_number) {
    // A missing file, or a path part that is not a folder, gives 404. Every other open error gives
    // 403.
    return error_number == ENOENT || error_number == ENOTDIR ? 404 : 403;
}

// Where the opened file really is, read back from the descriptor: links, bind mounts and any
// swap made while the path was being walked are all behind it already.
std::optional<std::string> opened_path(int fd) {
    // Reads the link that the Linux /proc file system keeps for this descriptor.
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::string target(PATH_MAX, '\0');
    ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    // A result that fills the whole buffer may have been cut short, so it is refused along with
    // errors and empty results.
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
        return std::nullopt;
    target.resize(static_cast<std::size_t>(length));
    return target;
}

std::string extension_of_path(std::string_view path) {
    // Only the last path component is used, so a dot in a folder name does not count.
    auto slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = name.rfind('.');
    // A name without a dot, or with only a leading dot as in ".png", has no extension. "a.tar.gz"
    // gives "gz".
    if (dot == std::string_view::npos || dot == 0)
        return {};
    return std::string(name.substr(dot + 1));
}

// The descriptor stays invalid and the type stays empty.
AssetFile refused(int status) {
    AssetFile file;
    file.status = status;
    return file;
}

} // namespace

std::optional<std::string_view> asset_mime_for_extension(std::string_view ext) {
    const AssetType* type = type_for(ext);
    if (type == nullptr)
        return std::nullopt;
    return type->mime;
}

bool asset_contents_match(std::string_view ext, std::string_view head) {
    const AssetType* type = type_for(ext);
    if (type == nullptr)
        return false;
    // An empty head matches none of the signatures, so an empty file is refused.
    switch (type->signature) {
    case Signature::Png:
        return starts_with(head, "\x89PNG\r\n\x1a\n");
    case Signature::Jpeg:
        return starts_with(head, "\xFF\xD8\xFF");
    case Signature::Gif:
        return starts_with(head, "GIF87a") || starts_with(head, "GIF89a");
    case Signature::Webp:
        // "RIFF" must be at offset 0 and "WEBP" at offset 8; the size field between them is not
        // checked.
        return head.size() >= 12 && starts_with(head, "RIFF") && head.substr(8, 4) == "WEBP";
    case Signature::Bmp:
        // Only "BM" is compared, and at least 14 bytes must have been read.
        return head.size() >= 14 && starts_with(head, "BM");
    case Signature::Ico:
        return starts_with(head, std::string_view("\0\0\1\0", 4));
    case Signature::Tiff:
        return starts_with(head, std::string_view("II*\0", 4)) ||
               starts_with(head, std::string_view("MM\0*", 4));
    case Signature::IsoImage:
        return is_iso_image(head);
    case Signature::Svg:
        return is_svg(head);
    case Signature::Pdf:
        // Readers accept the header anywhere in the first kilobyte.
        return head.substr(0, 1024).find("%PDF-") != std::string_view::npos;
    case Signature::Zip:
        return starts_with(head, "PK\x03\x04");
    case Signature::Ole:
        return starts_with(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    }
    // Reached only when signature holds a value outside the enum.
    return false;
}

AssetFile open_asset(std::string_view url, const PathScope& scope) {
    auto path = asset_url_to_path(url);
    if (!path)
        return refused(400);
    // This check is on the path as written. open follows links, so the opened file is checked
    // again further down.
    if (!check_written_path(*path, scope))
        return refused(403);
    std::string ext = extension_of_path(*path);
    auto mime = asset_mime_for_extension(ext);
    if (!mime)
        return refused(415);

    // Non-blocking, so that a FIFO named like a picture cannot hang the main loop.
    UniqueFd fd(::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid())
        return refused(status_for_open_error(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return refused(403);
    // Folders, FIFOs and devices are refused with 404, the same as a missing file. O_NONBLOCK kept
    // the open of a FIFO from waiting for a writer.
    if (!S_ISREG(info.st_mode))
        return refused(404);
    // The real path of the open descriptor, not the URL's path, is compared with the scope. A link
    // leading outside, or a folder swapped for one after the first check, gives 403 here.
    auto real = opened_path(fd.get());
    if (!real || !scope.contains_resolved(*real))
        return refused(403);

    std::string head(kHeadBytes, '\0');
    ssize_t got;
    do {
        // pread at offset 0 leaves the file offset at 0 for the caller. The read is retried when a
        // signal interrupts it, and it may return fewer bytes than asked for.
        got = ::pread(fd.get(), head.data(), head.size(), 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return refused(403);
    // A short file leaves a short head, and an empty file leaves an empty one.
    head.resize(static_cast<std::size_t>(got));
    if (!asset_contents_match(ext, head))
        return refused(415);
    // Clears non-blocking mode so that the caller's reads block normally. If F_GETFL fails, the
    // flags are left as they are.
    int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);

    AssetFile file;
    file.status = 200;
    file.mime = std::string(*mime);
    file.fd = std::move(fd);
    // The size comes from fstat on the same descriptor, so it belongs to the file being served.
    file.size = static_cast<std::uint64_t>(info.st_size);
    return file;
}

} // namespace korvane
