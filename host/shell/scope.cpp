#include "host/shell/scope.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <memory>

namespace korvane {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool has_dot_segment(std::string_view path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        auto segment = path.substr(start, end - start);
        if (segment == "." || segment == "..")
            return true;
        start = end + 1;
    }
    return false;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool below_one_of(const std::vector<std::string>& roots, std::string_view path) {
    return std::any_of(roots.begin(), roots.end(), [&](const std::string& root) {
        return path.size() > root.size() + 1 && path.substr(0, root.size()) == root &&
               path[root.size()] == '/';
    });
}

} // namespace

PathScope PathScope::for_home(const std::string& home, const ResolvePath& resolve) {
    PathScope scope;
    std::string trimmed = home;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    if (!trimmed.empty() && trimmed != "/")
        scope.roots.push_back(trimmed);
    for (const char* root : {"/Users", "/Volumes", "/private", "/tmp", "/opt", "/Applications"})
        scope.roots.emplace_back(root);
    if (resolve) {
        for (const auto& root : scope.roots) {
            auto resolved = resolve(root);
            // A root that resolves to the file-system root would let everything in.
            if (resolved && *resolved != "/" && !resolved->empty())
                scope.resolved_roots.push_back(*resolved);
            else if (!resolved)
                scope.resolved_roots.push_back(root);
        }
    }
    return scope;
}

bool PathScope::contains(std::string_view path) const {
    return below_one_of(roots, path);
}

bool PathScope::contains_resolved(std::string_view path) const {
    return below_one_of(resolved_roots.empty() ? roots : resolved_roots, path);
}

std::optional<std::string> resolve_real_path(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    if (!resolved)
        return std::nullopt;
    return std::string(resolved.get());
}

Result<void> check_written_path(const std::string& path, const PathScope& scope) {
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos ||
        has_dot_segment(path))
        return fail("The path " + path + " is not allowed.");
    if (!scope.contains(path) && !scope.contains_resolved(path))
        return fail("The path " + path + " is outside the allowed folders.");
    return {};
}

Result<std::string> check_path_in_scope(const std::string& path, const PathScope& scope,
                                        const ResolvePath& resolve) {
    if (auto written = check_written_path(path, scope); !written)
        return fail(written.error());
    auto resolved = resolve(path);
    if (!resolved)
        return fail("The path " + path + " does not exist.");
    if (!scope.contains_resolved(*resolved))
        return fail("The path " + path + " leads outside the allowed folders.");
    return *resolved;
}

std::string percent_decode_strict(std::string_view text, bool& ok) {
    ok = true;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        int hi = i + 2 < text.size() ? hex_value(text[i + 1]) : -1;
        int lo = i + 2 < text.size() ? hex_value(text[i + 2]) : -1;
        if (i + 2 >= text.size() || hi < 0 || lo < 0) {
            ok = false;
            return {};
        }
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

Result<std::string> asset_url_to_path(std::string_view url) {
    constexpr std::string_view kPrefix = "asset://localhost/";
    if (url.substr(0, kPrefix.size()) != kPrefix)
        return fail("Not an asset URL.");
    auto encoded = url.substr(kPrefix.size());
    auto cut = encoded.find_first_of("?#");
    if (cut != std::string_view::npos)
        encoded = encoded.substr(0, cut);
    bool ok = false;
    std::string path = percent_decode_strict(encoded, ok);
    if (!ok || path.find('\0') != std::string::npos)
        return fail("The asset URL is malformed.");
    return path;
}

std::string path_to_asset_url(std::string_view path) {
    // Same set as encodeURIComponent leaves alone.
    static const char* kHex = "0123456789ABCDEF";
    std::string out = "asset://localhost/";
    for (unsigned char c : path) {
        if (std::isalnum(c) ||
            std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::optional<Origin> parse_origin(std::string_view url) {
    auto scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos)
        return std::nullopt;
    Origin origin;
    origin.scheme = lower(url.substr(0, scheme_end));
    if (origin.scheme != "http" && origin.scheme != "https")
        return std::nullopt;
    auto rest = url.substr(scheme_end + 3);
    auto authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty() || authority.find('@') != std::string_view::npos ||
        authority.find_first_of(" \\\t\r\n") != std::string_view::npos)
        return std::nullopt;
    std::string_view host = authority;
    std::string_view port;
    if (authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        host = authority.substr(1, close - 1);
        auto after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return std::nullopt;
            port = after.substr(1);
        }
    } else if (auto colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty())
        return std::nullopt;
    origin.host = lower(host);
    if (port.empty()) {
        origin.port = origin.scheme == "https" ? 443 : 80;
    } else {
        auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), origin.port);
        if (ec != std::errc() || ptr != port.data() + port.size() || origin.port <= 0 ||
            origin.port > 65535)
            return std::nullopt;
    }
    return origin;
}

bool is_loopback_host(std::string_view host) {
    if (host == "localhost" || host == "::1")
        return true;
    // 127.0.0.0/8 in dotted-quad form only.
    if (host.substr(0, 4) != "127.")
        return false;
    int parts = 0;
    std::size_t start = 0;
    while (start <= host.size()) {
        auto end = host.find('.', start);
        if (end == std::string_view::npos)
            end = host.size();
        auto part = host.substr(start, end - start);
        int value = -1;
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || part.front() == '-' || ec != std::errc() ||
            ptr != part.data() + part.size() || value > 255)
            return false;
        ++parts;
        start = end + 1;
    }
    return parts == 4;
}

bool http_url_allowed(std::string_view url, std::string_view api_base) {
    auto target = parse_origin(url);
    auto api = parse_origin(api_base);
    if (!target || !api)
        return false;
    if (target->scheme != api->scheme || target->host != api->host || target->port != api->port)
        return false;
    return target->scheme == "https" || is_loopback_host(target->host);
}

bool opener_url_allowed(std::string_view url) {
    if (url.find_first_of("\r\n") != std::string_view::npos)
        return false;
    for (std::string_view prefix : {"mailto:", "tel:", "http://", "https://"})
        if (url.substr(0, prefix.size()) == prefix && url.size() > prefix.size())
            return true;
    return false;
}

} // namespace korvane
