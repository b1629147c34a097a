#include "host/shell/store_plugin.hpp"

#include "host/core/worker_pool.hpp"
#include "host/shell/json_shape.hpp"
#include "host/shell/kv_store.hpp"

#include <map>
#include <memory>

namespace korvane {
namespace {

struct OpenStore {
    KvStore store;
    bool auto_save = false;
};

struct StoreState {
    std::filesystem::path folder;
    std::map<std::string, OpenStore, std::less<>> open;
    // Writer thread only: the version of each file its last write left, so that the next
    // snapshot, taken before that write was noted, does not mistake it for someone else's.
    std::map<std::filesystem::path, kv_detail::FileStamp> last_written;
    // One thread, so saves reach the disk in the order they were asked for. Declared last: it
    // finishes its queue before the members it uses go.
    WorkerPool writer{1};
};

// Store names are single file names, so that no name can reach outside the app data folder.
Result<void> check_store_name(const std::string& name) {
    bool plain = !name.empty() && name != "." && name != ".." &&
                 name.find_first_of(std::string("/\0", 2)) == std::string::npos;
    if (plain)
        return {};
    std::string shown;
    for (char c : name)
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return fail("The store name \"" + shown + "\" is not allowed: use a plain file name.");
}

// Wraps a body that needs an open store: finds it by "rid" and saves afterwards when the body
// changed it and the store saves automatically.
enum class Changes { No, Yes };

SyncBody with_store(std::shared_ptr<StoreState> state, Changes changes,
                    std::function<Result<Json>(const Args&, KvStore&)> body) {
    return [state = std::move(state), changes,
            body = std::move(body)](const Args& args) -> Result<Json> {
        const std::string& rid = args.text("rid");
        auto it = state->open.find(rid);
        if (it == state->open.end())
            return fail("The store " + rid + " is not loaded.");
        auto answer = body(args, it->second.store);
        if (answer && changes == Changes::Yes && it->second.auto_save)
            if (auto saved = it->second.store.save(); !saved)
                return fail(saved.error());
        return answer;
    };
}

} // namespace

void register_store_plugin(CommandRegistry& registry, MainThread& main_thread,
                           std::string app_data_dir) {
    auto state = std::make_shared<StoreState>();
    state->folder = std::move(app_data_dir);

    const ArgSpec rid{"rid", ArgType::Text};
    const ArgSpec key{"key", ArgType::Text};

    registry.add("plugin:store|load", RunsOn::Main,
                 {{"path", ArgType::Text}, {"autoSave", ArgType::Boolean, Required::No}},
                 [state](const Args& args) -> Result<Json> {
                     const std::string& name = args.text("path");
                     if (auto valid = check_store_name(name); !valid)
                         return fail(valid.error());
                     if (!state->open.contains(name)) {
                         auto loaded = KvStore::load(state->folder / name);
                         if (!loaded)
                             return fail(loaded.error());
                         state->open.emplace(name, OpenStore{std::move(loaded.value()),
                                                             args.boolean("autoSave", false)});
                     }
                     return Json{{"rid", name}};
                 });

    registry.add("plugin:store|get_store", RunsOn::Main, {{"path", ArgType::Text}},
                 [state](const Args& args) -> Result<Json> {
                     const std::string& name = args.text("path");
                     if (!state->open.contains(name))
                         return Json(nullptr);
                     return Json{{"rid", name}};
                 });

    registry.add("plugin:store|get", RunsOn::Main, {rid, key},
                 with_store(state, Changes::No, [](const Args& args, KvStore& store) {
                     auto value = store.get(args.text("key"));
                     return Json{{"value", value.value_or(nullptr)}, {"exists", value.has_value()}};
                 }));

    // A missing value stores null: the page's undefined.
    registry.add(
        "plugin:store|set", RunsOn::Main, {rid, key, {"value", ArgType::Any, Required::No}},
        with_store(state, Changes::Yes, [](const Args& args, KvStore& store) -> Result<Json> {
            // The file nests one level more than the value.
            if (json_value_nests_deeper_than(args.json("value"), kMaxJsonDepth - 1))
                return fail("The value for " + args.text("key") +
                            " nests too deeply to be stored.");
            store.set(args.text("key"), args.json("value"));
            return Json(nullptr);
        }));

    registry.add("plugin:store|has", RunsOn::Main, {rid, key},
                 with_store(state, Changes::No, [](const Args& args, KvStore& store) {
                     return Json(store.has(args.text("key")));
                 }));

    registry.add("plugin:store|delete", RunsOn::Main, {rid, key},
                 with_store(state, Changes::Yes, [](const Args& args, KvStore& store) {
                     return Json(store.remove(args.text("key")));
                 }));

    registry.add("plugin:store|clear", RunsOn::Main, {rid},
                 with_store(state, Changes::Yes, [](const Args&, KvStore& store) {
                     store.clear();
                     return Json(nullptr);
                 }));

    registry.add("plugin:store|reset", RunsOn::Main, {rid},
                 with_store(state, Changes::Yes, [](const Args&, KvStore& store) {
                     store.reset();
                     return Json(nullptr);
                 }));

    registry.add("plugin:store|keys", RunsOn::Main, {rid},
                 with_store(state, Changes::No,
                            [](const Args&, KvStore& store) { return Json(store.keys()); }));

    registry.add("plugin:store|values", RunsOn::Main, {rid},
                 with_store(state, Changes::No,
                            [](const Args&, KvStore& store) { return Json(store.values()); }));

    registry.add("plugin:store|entries", RunsOn::Main, {rid},
                 with_store(state, Changes::No, [](const Args&, KvStore& store) {
                     Json pairs = Json::array();
                     for (auto& [name, value] : store.entries())
                         pairs.push_back(Json::array({name, std::move(value)}));
                     return pairs;
                 }));

    registry.add("plugin:store|length", RunsOn::Main, {rid},
                 with_store(state, Changes::No,
                            [](const Args&, KvStore& store) { return Json(store.length()); }));

    registry.add("plugin:store|reload", RunsOn::Main, {rid},
                 with_store(state, Changes::No, [](const Args&, KvStore& store) -> Result<Json> {
                     if (auto reloaded = store.reload(); !reloaded)
                         return fail(reloaded.error());
                     return Json(nullptr);
                 }));

    // Serialising and flushing a large map takes tens of milliseconds: the main loop only takes
    // the snapshot, the writer thread does the rest and the answer comes back on the main loop.
    registry.add_deferred(
        "plugin:store|save", {rid}, [state, main = &main_thread](const Args& args, Reply reply) {
            const std::string& name = args.text("rid");
            auto it = state->open.find(name);
            if (it == state->open.end())
                return reply(fail("The store " + name + " is not loaded."));
            std::weak_ptr<StoreState> weak = state;
            StoreState* raw = state.get();
            // Refused only while the program closes, when no answer can reach the page any more.
            (void)state->writer.post([raw, weak, main, name, snapshot = it->second.store.snapshot(),
                                      reply = std::move(reply)]() mutable {
                if (auto known = raw->last_written.find(snapshot.path);
                    known != raw->last_written.end())
                    snapshot.last_seen = known->second;
                auto outcome = write_snapshot(snapshot);
                if (outcome)
                    raw->last_written[snapshot.path] = outcome.value().stamp;
                main->post([weak, name, outcome = std::move(outcome), reply = std::move(reply)]() {
                    if (!outcome)
                        return reply(fail(outcome.error()));
                    if (auto alive = weak.lock())
                        if (auto it = alive->open.find(name); it != alive->open.end())
                            it->second.store.written(outcome.value());
                    reply(Json(nullptr));
                });
            });
        });

    // Closing: the saves already asked for reach the disk, then the writer thread ends.
    registry.add_closing_step([state] { state->writer.shutdown(); });
}

} // namespace korvane
