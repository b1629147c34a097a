/*
 * Maps a page request path to an entry of the compiled-in asset table by binary search over
 * entries sorted by path. It also inflates an entry's Brotli bytes into a string of the recorded
 * size.
 */
#include "host/shell/asset_table.hpp"

#include <algorithm>
#include <brotli/decode.h>

namespace korvane {

const EmbeddedAsset* AssetTable::find(std::string_view request_path) const {
    // The query and fragment are cut first, so "/app.js?v=2#top" looks up "/app.js".
    auto cut = request_path.find_first_of("?#");
    if (cut != std::string_view::npos)
        request_path = request_path.substr(0, cut);
    if (request_path.empty() || request_path == "/")
        request_path = "/index.html";
    // lower_bound gives a correct result only while m_assets stays sorted by path; a neighbouring
    // entry is rejected on the next line.
    auto it =
        std::lower_bound(m_assets.begin(), m_assets.end(), request_path,
                         [](const EmbeddedAsset& a, std::string_view p) { return a.path < p; });
    if (it == m_assets.end() || it->path != request_path)
        return nullptr;
    return &*it;
}

Result<std::string> decompress_asset(const EmbeddedAsset& asset) {
    std::string out(asset.size, '\0');
    std::size_t out_size = out.size();
    auto status = BrotliDecoderDecompress(asset.compressed_size, asset.data, &out_size,
                                          reinterpret_cast<std::uint8_t*>(out.data()));
    // A short result (out_size below asset.size) fails just like a decoder error.
    if (status != BROTLI_DECODER_RESULT_SUCCESS || out_size != asset.size)
        return fail("The embedded asset " + std::string(asset.path) + " is damaged.");
    return out;
}

} // namespace korvane
