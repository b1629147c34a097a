// The store plug-in on the real GLib loop, as the program runs it: saves are written on the
// writer thread and answered from the default main context.

#include "host/shell/linux/main_loop.hpp"
#include "host/shell/store_plugin.hpp"
#include "host/test_support/temp_dir.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace korvane {
namespace {

TEST(StorePluginOnTheGlibLoop, SavesInARowAnswerInOrderOnTheMainThread) {
    test_support::TempDir root("storeglib");
    GlibMainThread main_thread;
    CommandRegistry registry;
    register_store_plugin(registry, main_thread, (root.path() / "app").string());
    ASSERT_TRUE(registry.call("plugin:store|load", {{"path", "loop.json"}}));
    const Command* save = registry.find("plugin:store|save");
    ASSERT_NE(save, nullptr);
    auto args = registry.decode(*save, {{"rid", "loop.json"}});
    ASSERT_TRUE(args);

    constexpr int kSaves = 10;
    std::vector<int> order;
    std::vector<GThread*> threads;
    for (int i = 0; i < kSaves; ++i) {
        ASSERT_TRUE(
            registry.call("plugin:store|set", {{"rid", "loop.json"}, {"key", "n"}, {"value", i}}));
        save->deferred_body(args.value(), [&, i](const Result<Json>& result) {
            EXPECT_TRUE(result) << result.error();
            order.push_back(i);
            threads.push_back(g_thread_self());
        });
    }
    EXPECT_TRUE(order.empty()); // nothing answers before the loop turns
    while (order.size() < kSaves)
        g_main_context_iteration(nullptr, TRUE);

    std::vector<int> expected(kSaves);
    for (int i = 0; i < kSaves; ++i)
        expected[i] = i;
    EXPECT_EQ(order, expected);
    for (GThread* thread : threads)
        EXPECT_EQ(thread, g_thread_self());
    EXPECT_EQ(Json::parse(test_support::read_file(root.path() / "app" / "loop.json")),
              (Json{{"n", kSaves - 1}}));
    registry.close();
}

} // namespace
} // namespace korvane
