#pragma once
// The UI bundle compiled into the executable: request path to Brotli-compressed bytes.

#include "host/core/result.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

struct EmbeddedAsset {
    std::string_view path; // "/index.html"
    std::string_view mime;
    const unsigned char* data; // Brotli stream
    std::size_t compressed_size;
    std::size_t size; // after decompression
};

class AssetTable {
  public:
    explicit AssetTable(std::span<const EmbeddedAsset> assets) : m_assets(assets) {}

    // Looks up a request path; "/" and "" mean the entry page. Query and fragment are ignored.
    const EmbeddedAsset* find(std::string_view request_path) const;
    std::size_t size() const { return m_assets.size(); }

  private:
    std::span<const EmbeddedAsset> m_assets; // sorted by path
};

Result<std::string> decompress_asset(const EmbeddedAsset& asset);

// Defined in the generated embedded_assets.cpp of the executable.
std::span<const EmbeddedAsset> embedded_assets();

} // namespace korvane
