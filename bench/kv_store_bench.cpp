// The plain store keeps every object's key order: what that costs against a key-sorted document
// (the peer), measured in the same run over the same data map of 400 top-level keys, one of them an
// object of 20,000 keys (read marks by message id) and one a 5 MB list of records.
//   - loading the file: the store (order kept, keys indexed while reading) against the sorted
//     document's parser, and against the order-keeping document parser, which looks up every key
//     from the start of its object;
//   - looking up every top-level key (what get and set do before they copy), where the store
//     searches its ordered keys one by one and the peer's tree does not;
//   - writing the file's text.
// Usage: kv_store_bench [FOLDER]   (FOLDER: where the data file goes; default the temporary folder)

#include "host/core/json.hpp"
#include "host/shell/kv_store.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double median_ms(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

korvane::Json data_map(std::vector<std::string>& keys) {
    korvane::Json map = korvane::Json::object();
    for (int i = 0; i < 398; ++i) {
        // Settings and small lists, under names that do not arrive sorted.
        std::string key = (i % 2 == 0 ? "setting.view" : "work.list") + std::to_string(397 - i);
        map[key] = korvane::Json{{"zoom", 1.25}, {"shown", korvane::Json::array({"b", "a"})}};
        keys.push_back(key);
    }
    korvane::Json read = korvane::Json::object();
    for (int i = 20'000; i > 0; --i)
        read["msg_" + std::to_string(i * 7919 % 1'000'003)] = true;
    map["email.read"] = std::move(read);
    korvane::Json records = korvane::Json::array();
    for (int i = 0; i < 1000; ++i)
        records.push_back({{"id", "r_" + std::to_string(i)}, {"text", std::string(5000, 'x')}});
    map["crm.contacts"] = std::move(records);
    keys.emplace_back("email.read");
    keys.emplace_back("crm.contacts");
    return map;
}

} // namespace

int main(int argc, char** argv) {
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const fs::path path = folder / ("kv_store_bench-" + std::to_string(::getpid()) + ".json");
    std::vector<std::string> keys;
    const std::string text = data_map(keys).dump() + "\n";
    std::ofstream(path, std::ios::binary) << text;
    std::printf("data map: %zu top-level keys, %.1f MB\n", keys.size(), text.size() / 1e6);

    std::optional<korvane::KvStore> store;
    const double load = median_ms(5, [&] { store.emplace(korvane::KvStore::load(path).value()); });
    nlohmann::json sorted;
    const double load_sorted = median_ms(5, [&] { sorted = nlohmann::json::parse(text); });
    nlohmann::ordered_json ordered_document;
    const double load_ordered_document =
        median_ms(1, [&] { ordered_document = nlohmann::ordered_json::parse(text); });
    std::printf("load: store %.1f ms; sorted document %.1f ms; order-keeping document parser %.1f "
                "ms\n",
                load, load_sorted, load_ordered_document);

    constexpr int kRounds = 200;
    std::size_t found = 0;
    const double lookup = median_ms(5, [&] {
        for (int round = 0; round < kRounds; ++round)
            for (const auto& key : keys)
                found += store->has(key) ? 1 : 0;
    });
    const double lookup_sorted = median_ms(5, [&] {
        for (int round = 0; round < kRounds; ++round)
            for (const auto& key : keys)
                found += sorted.contains(key) ? 1 : 0;
    });
    const double lookups = static_cast<double>(kRounds) * static_cast<double>(keys.size());
    std::printf("lookup of a top-level key: store %.3f us; sorted document %.3f us (found %zu)\n",
                lookup * 1000 / lookups, lookup_sorted * 1000 / lookups, found);

    const double dump = median_ms(5, [&] { (void)store->object().dump(); });
    const double dump_sorted = median_ms(5, [&] { (void)sorted.dump(); });
    std::printf("file text: store %.1f ms; sorted document %.1f ms\n", dump, dump_sorted);
    fs::remove(path);
}
