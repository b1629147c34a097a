#include "host/core/json_parse.hpp"
#include "host/shell/store_plugin.hpp"
#include "host/test_support/fake_main_thread.hpp"
#include "host/test_support/temp_dir.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

class StorePluginTest : public testing::Test {
  protected:
    void SetUp() override {
        m_app_data = m_root.path() / "share" / "app";
        register_store_plugin(m_registry, m_main_thread, m_app_data.string());
    }

    // Saves answer on the main thread once the writer thread is done: run it until they do.
    Result<Json> call(const std::string& operation, Json args) {
        const Command* command = m_registry.find("plugin:store|" + operation);
        if (command == nullptr || command->runs_on != RunsOn::Deferred)
            return m_registry.call("plugin:store|" + operation, args);
        auto decoded = m_registry.decode(*command, std::move(args));
        if (!decoded)
            return fail(decoded.error());
        std::optional<Result<Json>> answer;
        command->deferred_body(decoded.value(),
                               [&](Result<Json> result) { answer = std::move(result); });
        if (!m_main_thread.run_until([&] { return answer.has_value(); }))
            return fail("no answer from " + operation);
        return std::move(*answer);
    }
    Json ok(const std::string& operation, Json args) {
        auto result = call(operation, std::move(args));
        EXPECT_TRUE(result) << operation << ": " << result.error();
        return result ? result.value() : Json();
    }
    // Asks for a save without waiting for its answer, as the bridge does.
    void save_without_waiting(const std::string& rid, Reply reply) {
        const Command* save = m_registry.find("plugin:store|save");
        ASSERT_NE(save, nullptr);
        auto args = m_registry.decode(*save, {{"rid", rid}});
        ASSERT_TRUE(args) << args.error();
        save->deferred_body(args.value(), std::move(reply));
    }
    Json file_contents(const std::string& name) {
        return Json::parse(read_file(m_app_data / name));
    }

    // First, so that it goes last: the registry's stores are gone before their folder is.
    test_support::TempDir m_root{"storeplugin"};
    fs::path m_app_data;
    test_support::FakeMainThread m_main_thread; // before the registry, which answers through it
    CommandRegistry m_registry;
};

TEST_F(StorePluginTest, NamesThatAreNotPlainFileNamesAreRefused) {
    const std::vector<std::string> names = {
        "", ".", "..", "../escape.json", "a/b.json", "/etc/passwd", std::string("a\0b", 3)};
    for (const auto& name : names) {
        SCOPED_TRACE(testing::PrintToString(name));
        auto result = call("load", {{"path", name}});
        ASSERT_FALSE(result);
        EXPECT_NE(result.error().find("is not allowed: use a plain file name."), std::string::npos)
            << result.error();
    }
    EXPECT_FALSE(fs::exists(m_root.path() / "escape.json"));
    EXPECT_FALSE(fs::exists(m_app_data));
}

TEST_F(StorePluginTest, OperationsWorkOnALoadedStoreAndSaveCreatesThePrivateFolder) {
    EXPECT_EQ(ok("get_store", {{"path", "data.json"}}), Json(nullptr));
    EXPECT_EQ(ok("load", {{"path", "data.json"}}), (Json{{"rid", "data.json"}}));
    EXPECT_EQ(ok("get_store", {{"path", "data.json"}}), (Json{{"rid", "data.json"}}));
    const Json rid = {{"rid", "data.json"}};
    auto with = [&](Json extra) {
        extra["rid"] = "data.json";
        return extra;
    };

    EXPECT_EQ(ok("get", with({{"key", "absent"}})), (Json{{"value", nullptr}, {"exists", false}}));
    ok("set", with({{"key", "chat.threads"}, {"value", Json::array({{{"id", "t_1"}}})}}));
    ok("set", with({{"key", "setting.lang"}, {"value", "vi"}}));
    ok("set", with({{"key", "undefined"}}));
    EXPECT_EQ(ok("get", with({{"key", "setting.lang"}})),
              (Json{{"value", "vi"}, {"exists", true}}));
    EXPECT_EQ(ok("get", with({{"key", "undefined"}})),
              (Json{{"value", nullptr}, {"exists", true}}));
    EXPECT_EQ(ok("has", with({{"key", "undefined"}})), Json(true));
    EXPECT_EQ(ok("delete", with({{"key", "undefined"}})), Json(true));
    EXPECT_EQ(ok("delete", with({{"key", "undefined"}})), Json(false));
    EXPECT_EQ(ok("has", with({{"key", "undefined"}})), Json(false));
    EXPECT_EQ(ok("length", rid), Json(2));
    EXPECT_EQ(ok("keys", rid), Json::array({"chat.threads", "setting.lang"}));
    EXPECT_EQ(ok("values", rid), Json::array({Json::array({{{"id", "t_1"}}}), "vi"}));
    EXPECT_EQ(ok("entries", rid),
              Json::array({Json::array({"chat.threads", Json::array({{{"id", "t_1"}}})}),
                           Json::array({"setting.lang", "vi"})}));

    // Without automatic saving nothing is written before save.
    EXPECT_FALSE(fs::exists(m_app_data));
    ok("save", rid);
    EXPECT_EQ(fs::status(m_app_data).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(file_contents("data.json"),
              (Json{{"chat.threads", Json::array({{{"id", "t_1"}}})}, {"setting.lang", "vi"}}));

    // Reload shows what is on disk; reset and clear empty the store.
    write_file(m_app_data / "data.json", R"({"outside": 1})");
    ok("reload", rid);
    EXPECT_EQ(ok("entries", rid), Json::array({Json::array({"outside", 1})}));
    ok("reset", rid);
    EXPECT_EQ(ok("length", rid), Json(0));
    ok("set", with({{"key", "k"}, {"value", 1}}));
    ok("clear", rid);
    EXPECT_EQ(ok("keys", rid), Json::array());
}

// What the page sets comes back in its own key order, as the bridge reads the call and writes
// the answer: from the open store and from the file after a save and a reload.
TEST_F(StorePluginTest, ValuesComeBackInTheKeyOrderThePageGaveThem) {
    const std::string drafts =
        R"({"c_9":{"input":"oldest"},"c_1":{"input":"newer"},"b":{"z":1,"a":2}})";
    const Json rid = {{"rid", "order.json"}};
    ok("load", {{"path", "order.json"}});
    auto args = parse_json(R"({"rid":"order.json","key":"chat.drafts","value":)" + drafts + "}");
    ASSERT_TRUE(args) << args.error();
    ok("set", args.value());
    ok("set", {{"rid", "order.json"}, {"key", "a.later"}, {"value", 1}});
    for (const char* when : {"as set", "after a save and a reload"}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(ok("get", {{"rid", "order.json"}, {"key", "chat.drafts"}}).dump(),
                  R"({"value":)" + drafts + R"(,"exists":true})");
        EXPECT_EQ(ok("entries", rid).dump(),
                  R"([["chat.drafts",)" + drafts + R"(],["a.later",1]])");
        ok("save", rid);
        ok("reload", rid);
    }
}

TEST_F(StorePluginTest, AutomaticSavingWritesEveryChange) {
    ok("load", {{"path", "auto.json"}, {"autoSave", true}});
    ok("set", {{"rid", "auto.json"}, {"key", "a"}, {"value", 1}});
    EXPECT_EQ(file_contents("auto.json"), (Json{{"a", 1}}));
    ok("delete", {{"rid", "auto.json"}, {"key", "a"}});
    EXPECT_EQ(file_contents("auto.json"), Json::object());
}

TEST_F(StorePluginTest, OperationsOnAStoreThatIsNotLoadedFail) {
    for (const char* operation : {"get", "set", "has", "delete", "clear", "reset", "keys", "values",
                                  "entries", "length", "reload", "save"}) {
        SCOPED_TRACE(operation);
        auto result = call(operation, {{"rid", "never.json"}, {"key", "k"}});
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), "The store never.json is not loaded.");
    }
}

TEST_F(StorePluginTest, SavesAskedInARowLandInOrderAndAreNotTakenForSomeoneElses) {
    ok("load", {{"path", "order.json"}});

    // Five saves in flight at once, each after another change: the last change is what stays.
    std::vector<std::optional<Result<Json>>> answers(5);
    for (int i = 0; i < 5; ++i) {
        ok("set", {{"rid", "order.json"}, {"key", "n"}, {"value", i}});
        save_without_waiting(
            "order.json", [&answers, i](Result<Json> result) { answers[i] = std::move(result); });
    }
    auto all_answered = [&] {
        return std::all_of(answers.begin(), answers.end(), [](auto& a) { return a.has_value(); });
    };
    ASSERT_TRUE(m_main_thread.run_until(all_answered));
    for (auto& answer : answers)
        EXPECT_TRUE(*answer) << answer->error();
    EXPECT_EQ(file_contents("order.json"), (Json{{"n", 4}}));
    for (const auto& entry : fs::directory_iterator(m_app_data))
        EXPECT_EQ(entry.path().filename(), "order.json") << "left behind: " << entry.path();

    // Someone else's damaged file is still kept aside on the next save.
    write_file(m_app_data / "order.json", "not json");
    ok("save", {{"rid", "order.json"}});
    EXPECT_EQ(file_contents("order.json"), (Json{{"n", 4}}));
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(m_app_data))
        aside += entry.path().filename().string().rfind("order.json.corrupt-", 0) == 0;
    EXPECT_EQ(aside, 1);
}

TEST_F(StorePluginTest, LoadingADamagedStoreKeepsItsBytesAside) {
    fs::create_directories(m_app_data);
    write_file(m_app_data / "korvane-data.json", "{\"half\": ");
    ok("load", {{"path", "korvane-data.json"}});
    EXPECT_EQ(ok("length", {{"rid", "korvane-data.json"}}), Json(0));
    ok("save", {{"rid", "korvane-data.json"}});

    int aside = 0;
    for (const auto& entry : fs::directory_iterator(m_app_data)) {
        if (entry.path().filename().string().rfind("korvane-data.json.corrupt-", 0) != 0)
            continue;
        ++aside;
        EXPECT_EQ(read_file(entry.path()), "{\"half\": ");
    }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(file_contents("korvane-data.json"), Json::object());
}

// A store file that exists but cannot be read is an error, never an empty store: the page
// must not take it for an empty map (and, say, encrypt nothing in its place).
TEST_F(StorePluginTest, AStoreFileThatCannotBeReadFailsToLoadAndStaysAsItIs) {
    fs::create_directories(m_app_data / "korvane-data.json");
    auto loaded = call("load", {{"path", "korvane-data.json"}});
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), "Couldn't read the store file " +
                                  (m_app_data / "korvane-data.json").string() + ": Is a directory");
    EXPECT_EQ(call("entries", {{"rid", "korvane-data.json"}}).error(),
              "The store korvane-data.json is not loaded.");
    EXPECT_EQ(ok("get_store", {{"path", "korvane-data.json"}}), Json(nullptr));
    EXPECT_TRUE(fs::is_directory(m_app_data / "korvane-data.json"));
}

TEST_F(StorePluginTest, ValuesNestedTooDeeplyAreRefusedAndTheStoreStaysUsable) {
    ok("load", {{"path", "deep.json"}});
    Json deepest = Json::array();
    for (int level = 1; level < 511; ++level)
        deepest = Json::array({std::move(deepest)});
    Json too_deep = Json::array({deepest});
    ok("set", {{"rid", "deep.json"}, {"key", "fits"}, {"value", deepest}});
    auto refused = call("set", {{"rid", "deep.json"}, {"key", "k"}, {"value", too_deep}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "The value for k nests too deeply to be stored.");
    ok("save", {{"rid", "deep.json"}});
    ok("reload", {{"rid", "deep.json"}});
    EXPECT_EQ(ok("keys", {{"rid", "deep.json"}}), Json::array({"fits"}));
}

// Closing with saves still queued: every one reaches the disk before the writer thread is
// joined, and none of them answers, since the window they would answer is gone.
TEST_F(StorePluginTest, ClosingWritesTheQueuedSavesButAnswersNone) {
    ok("load", {{"path", "closing.json"}});
    int answered = 0;
    for (int i = 0; i < 20; ++i) {
        ok("set", {{"rid", "closing.json"}, {"key", "n"}, {"value", i}});
        save_without_waiting("closing.json", [&answered](const Result<Json>&) { ++answered; });
    }
    m_main_thread.close(); // the window has gone
    m_registry.close();    // returns once the writer thread has ended
    EXPECT_EQ(file_contents("closing.json"), (Json{{"n", 19}}));
    EXPECT_EQ(m_main_thread.run_pending(), 0u);
    m_main_thread.close();
    EXPECT_EQ(answered, 0);
    // A save asked for after closing is refused by the writer: nothing more is written.
    ok("set", {{"rid", "closing.json"}, {"key", "n"}, {"value", 20}});
    save_without_waiting("closing.json", [&answered](const Result<Json>&) { ++answered; });
    EXPECT_EQ(file_contents("closing.json"), (Json{{"n", 19}}));
    EXPECT_EQ(answered, 0);
}

} // namespace
} // namespace korvane
