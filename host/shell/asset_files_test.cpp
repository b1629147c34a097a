/*
 * Tests open_asset and asset_contents_match against real files in a temporary folder that is the
 * only root of the scope. The cases cover each served type with its MIME type, the status of each
 * kind of refusal, links that stay inside or lead outside, and a home reached through a link. One
 * test runs a race in which a folder inside the scope is exchanged with a link to an outside
 * folder while files are being opened. Each served file is read to its end and compared with the
 * file on disk, and each refusal must carry no descriptor.
 */
#include "host/shell/asset_files.hpp"
#include "host/test_support/temp_dir.hpp"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace korvane {
namespace {

using namespace std::string_literals;

namespace fs = std::filesystem;

// The length is given because the bytes include NULs, which would end a C string early.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
// Used both as a PDF that is served and as contents that must not pass for another type.
const std::string kPdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>\nendobj\n";
// HTML with a script, which must never be served under any of the names the tests give it.
const std::string kHtml = "<!doctype html><script>fetch('http://127.0.0.1:9/x')</script>";

// The fixed roots include /tmp, where these tests' folders are; without it only the home is in.
PathScope without_tmp(PathScope scope) {
    // /tmp is removed from both lists the scope holds.
    std::erase(scope.roots, "/tmp");
    std::erase(scope.resolved_roots, "/tmp");
    return scope;
}

// Reads until end of file or an error and returns what it got, so an error ends the text early.
std::string read_all(int fd) {
    std::string out;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return out;
        out.append(buffer, static_cast<std::size_t>(got));
    }
}

// A scope whose only root is a fresh folder, resolved the way the program resolves its own.
class AssetFiles : public ::testing::Test {
  protected:
    // The root is canonical, so it can match the real path that open_asset reads back from the
    // descriptor.
    AssetFiles() : root(fs::canonical(dir.path())) { scope = PathScope{{root.string()}, {}}; }
    std::string url(const fs::path& path) const { return path_to_asset_url(path.string()); }
    void write(const std::string& name, const std::string& bytes) const {
        // Creates parent folders so that names such as "real/photo.png" can be written.
        fs::create_directories((root / name).parent_path());
        test_support::write_file(root / name, bytes);
    }

    test_support::TempDir dir{"asset"};
    fs::path root;
    PathScope scope;
};

TEST_F(AssetFiles, ServesPreviewTypesWithTheTypeTheirNameAsksFor) {
    write("a.png", kPng);
    // The upper-case extension shows that the extension matches in any case.
    write("b.PDF", kPdf);
    write("c.jpeg", "\xFF\xD8\xFF\xE0\0\x10JFIF"s);
    write("d.svg",
          "\xEF\xBB\xBF  <?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    write("e.docx", std::string("PK\x03\x04\x14\0\0\0", 8));
    write("f.xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest");
    // A 24-byte ftyp box with the major brand heic; the length is given because of the NULs.
    write("g.heic", std::string("\0\0\0\x18"
                                "ftypheic\0\0\0\0mif1heic",
                                24));
    write("h.webp", std::string("RIFF\x10\0\0\0WEBPVP8 ", 16));
    struct Case {
        const char* name;
        const char* mime;
    };
    for (const auto& test : {Case{"a.png", "image/png"}, Case{"b.PDF", "application/pdf"},
                             Case{"c.jpeg", "image/jpeg"}, Case{"d.svg", "image/svg+xml"},
                             Case{"e.docx", "application/vnd.openxmlformats-officedocument."
                                            "wordprocessingml.document"},
                             Case{"f.xls", "application/vnd.ms-excel"},
                             Case{"g.heic", "image/heic"}, Case{"h.webp", "image/webp"}}) {
        SCOPED_TRACE(test.name);
        AssetFile file = open_asset(url(root / test.name), scope);
        ASSERT_EQ(file.status, 200);
        EXPECT_EQ(file.mime, test.mime);
        // The size must equal the file on disk, and the descriptor, read from offset 0, must give
        // the whole file.
        EXPECT_EQ(file.size, fs::file_size(root / test.name));
        EXPECT_EQ(read_all(file.fd.get()), test_support::read_file(root / test.name));
    }
}

TEST_F(AssetFiles, RefusesWhatIsNotAPreviewOrNotWhatItsNameSays) {
    write("page.html", kHtml);
    write("fake.pdf", kHtml);                    // HTML named like a PDF
    write("fake.png", kPdf);                     // a PDF named like a picture
    write("fake.svg", "just text, <svg> later"); // not markup from the start
    write("fake.docx", kHtml);
    // PNG bytes without an extension are refused by name before they are read.
    write("noext", kPng);
    // An empty file has no head to match, so it gets 415.
    write("empty.png", "");
    fs::create_directory(root / "folder.png");
    fs::create_symlink(root / "page.html", root / "report.pdf"); // the link's name asks for a PDF
    ::mkfifo((root / "pipe.png").c_str(), 0600);
    struct Case {
        std::string url;
        int status;
    };
    const std::vector<Case> cases = {
        {url(root / "page.html"), 415},
        {url(root / "fake.pdf"), 415},
        {url(root / "fake.png"), 415},
        {url(root / "fake.svg"), 415},
        {url(root / "fake.docx"), 415},
        {url(root / "noext"), 415},
        {url(root / "empty.png"), 415},
        {url(root / "report.pdf"), 415},
        {url(root / "folder.png"), 404},
        {url(root / "pipe.png"), 404},
        {url(root / "missing.png"), 404},
        {url("/etc/passwd"), 403},
        {url(root / ".." / fs::path(root).filename() / "a.png"), 403},
        {"asset://localhost/%zz", 400},
        {"asset://evil.example/" + url(root / "a.png").substr(18), 400},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.url);
        AssetFile file = open_asset(test.url, scope);
        EXPECT_EQ(file.status, test.status);
        // Every refusal must leave the descriptor closed, whatever the status.
        EXPECT_FALSE(file.fd.valid());
    }
}

TEST_F(AssetFiles, LinksAreFollowedOnlyWhileTheyStayInside) {
    write("real/photo.png", kPng);
    fs::create_symlink(root / "real" / "photo.png", root / "inside.png");
    fs::create_directory_symlink("/etc", root / "etc");
    const test_support::TempDir outside("asset-outside");
    test_support::write_file(outside.path() / "secret.png", kPng);
    fs::create_symlink(outside.path() / "secret.png", root / "outside.png");
    // Only `root` is in the scope, so the second temporary folder is outside it.
    EXPECT_EQ(open_asset(url(root / "inside.png"), scope).status, 200);
    // The link is inside the root, so the path check passes. The real path read from the
    // descriptor is in the other folder, which gives 403.
    EXPECT_EQ(open_asset(url(root / "outside.png"), scope).status, 403);
    // open finds no such file through the link, so the 404 comes before any real-path check.
    EXPECT_EQ(open_asset(url(root / "etc" / "hostname.png"), scope).status, 404);
}

TEST_F(AssetFiles, HomeBehindALinkIsServed) {
    // /home -> /var/home: the scope holds the home as written and as resolved.
    write("var/home/lan/photo.png", kPng);
    // root/home becomes a link to root/var/home.
    fs::create_directory_symlink(root / "var" / "home", root / "home");
    const PathScope home_scope =
        without_tmp(PathScope::for_home((root / "home" / "lan").string(), resolve_real_path));
    EXPECT_EQ(open_asset(url(root / "home" / "lan" / "photo.png"), home_scope).status, 200);
    EXPECT_EQ(open_asset(url(root / "var" / "home" / "lan" / "photo.png"), home_scope).status, 200);
    // root/home/other.png is under the link but outside the home folder itself, so it gets 403.
    EXPECT_EQ(open_asset(url(root / "home" / "other.png"), home_scope).status, 403);
}

// A folder inside the scope is swapped, again and again, with a link to a folder outside it
// that holds a file of the same name. Whatever the timing, only the inside file is ever served.
TEST_F(AssetFiles, AFolderSwappedForALinkDuringFetchesNeverLeaksTheOutsideFile) {
    const test_support::TempDir outside("asset-outside");
    const std::string secret = kPdf + "SECRET OUTSIDE THE SCOPE";
    test_support::write_file(outside.path() / "doc.pdf", secret);
    const std::string inside = kPdf + "inside";
    write("work/doc.pdf", inside);
    fs::create_directory_symlink(outside.path(), root / "swap");

    // stop ends the swapper thread, and swaps counts the exchanges that succeeded.
    std::atomic<bool> stop{false};
    std::atomic<long> swaps{0};
    std::thread swapper([&] {
        const std::string work = (root / "work").string();
        const std::string swap = (root / "swap").string();
        while (!stop.load()) {
            // Exchanges the folder and the link in one step, so "work" is always one or the other.
            if (::renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE) == 0)
                swaps.fetch_add(1);
        }
    });
    int served = 0;
    int leaked = 0;
    int refused = 0;
    const std::string asked = url(root / "work" / "doc.pdf");
    // The counts of served, refused and swapped are recorded as test properties.
    for (int i = 0; i < 12000; ++i) {
        AssetFile file = open_asset(asked, scope);
        // A refusal is allowed here: only serving bytes other than the inside file fails the test.
        if (file.status != 200) {
            ++refused;
            continue;
        }
        std::string body = read_all(file.fd.get());
        // Any body other than the inside file counts as a leak, not only the outside file.
        if (body == inside)
            ++served;
        else
            ++leaked;
    }
    stop = true;
    swapper.join();
    RecordProperty("served", served);
    RecordProperty("refused", refused);
    RecordProperty("swaps", static_cast<int>(swaps.load()));
    EXPECT_EQ(leaked, 0);
    // Both sides of the race were really run.
    EXPECT_GT(swaps.load(), 1000);
    EXPECT_GT(served, 0);
    EXPECT_GT(refused, 0);
}

// Checks asset_contents_match on heads alone, without any files.
TEST(AssetContents, SignaturesOfEachType) {
    struct Case {
        const char* ext;
        std::string head;
        bool match;
    };
    // The isom/mp41 head has no still-picture brand, so it is false. 900 spaces keep "%PDF-"
    // inside the first kilobyte, but 1100 push it past offset 1024. html and exe have no table
    // entry, so they are false whatever the bytes.
    const std::vector<Case> cases = {
        {"png", kPng, true},
        {"png", "\x89PNX", false},
        {"gif", "GIF89a....", true},
        {"gif", "GIF90a", false},
        {"bmp", "BM" + std::string(20, '\0'), true},
        {"ico", std::string("\0\0\1\0\1\0", 6), true},
        {"ico", std::string("\0\0\2\0\1\0", 6), false},
        {"tiff", std::string("II*\0", 4), true},
        {"tif", std::string("MM\0*", 4), true},
        {"avif",
         std::string("\0\0\0\x1c"
                     "ftypavif\0\0\0\0avifmif1miaf",
                     28),
         true},
        {"avif",
         std::string("\0\0\0\x14"
                     "ftypisom\0\0\0\0mp41",
                     20),
         false}, // a video
        {"pdf", std::string(900, ' ') + "%PDF-1.7", true},
        {"pdf", std::string(1100, ' ') + "%PDF-1.7", false},
        {"svg", "<svg/>", true},
        {"svg", "hello <svg/>", false},
        {"xlsx", std::string("PK\x05\x06", 4), false},
        {"html", "<html>", false},
        {"exe", "MZ", false},
    };
    // On failure, prints the extension and the first 24 bytes of the head in escaped form.
    for (const auto& test : cases)
        EXPECT_EQ(asset_contents_match(test.ext, test.head), test.match)
            << test.ext << " " << testing::PrintToString(test.head.substr(0, 24));
}

} // namespace
} // namespace korvane
