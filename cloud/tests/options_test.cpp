// The command line and environment of korvane-cloud.

#include "cloud/options.hpp"

#include <gtest/gtest.h>
#include <map>

namespace korvane::cloud {
namespace {

Environment environment_of(std::map<std::string, std::string> variables) {
    return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end())
            return std::nullopt;
        return found->second;
    };
}

TEST(CommandLine, ReadsFlagsWithLoopbackAndOfflineDefaults) {
    const auto line =
        parse_command_line({"--port", "8787", "--data", "/tmp/kc"}, environment_of({}));
    ASSERT_TRUE(line) << line.error();
    EXPECT_EQ(line->config.port, 8787);
    EXPECT_EQ(line->config.data_dir, "/tmp/kc");
    EXPECT_EQ(line->config.bind_address, "127.0.0.1");
    EXPECT_FALSE(line->config.upstream.has_value());
}

TEST(CommandLine, UpstreamFromEnvironmentUnlessAFlagSaysOtherwise) {
    const auto env = environment_of({{"KORVANE_UPSTREAM_URL", "http://10.0.0.5:8080/v1"},
                                     {"KORVANE_UPSTREAM_KEY", "k-1"},
                                     {"KORVANE_UPSTREAM_MODEL", "small"}});
    auto line = parse_command_line({"--port", "0", "--data", "d"}, env);
    ASSERT_TRUE(line && line->config.upstream);
    EXPECT_EQ(line->config.upstream->url, "http://10.0.0.5:8080/v1");
    EXPECT_EQ(line->config.upstream->key, "k-1");
    EXPECT_EQ(line->config.upstream->model, "small");

    line = parse_command_line({"--port", "0", "--data", "d", "--upstream", "http://127.0.0.1:9/v1",
                               "--upstream-model", "big", "--upstream-timeout", "5"},
                              env);
    ASSERT_TRUE(line && line->config.upstream);
    EXPECT_EQ(line->config.upstream->url, "http://127.0.0.1:9/v1");
    EXPECT_EQ(line->config.upstream->model, "big");
    EXPECT_EQ(line->config.upstream->timeout, std::chrono::seconds(5));
}

TEST(CommandLine, RefusesIncompleteOrInvalidArguments) {
    const std::vector<std::vector<std::string>> bad = {
        {"--data", "d"},
        {"--port", "8787"},
        {"--port", "65536", "--data", "d"},
        {"--port", "80x", "--data", "d"},
        {"--port", "1", "--data", "d", "--threads", "2"},
        {"--port", "1", "--data", "d", "--colour", "red"},
        {"--port", "1", "--data"},
    };
    for (const auto& arguments : bad)
        EXPECT_FALSE(parse_command_line(arguments, environment_of({}))) << arguments[0];
    EXPECT_TRUE(parse_command_line({"--help"}, environment_of({}))->help);
}

TEST(CommandLine, UpstreamDeadlineStaysBelowTheDesktopAppsTwoMinutes) {
    const auto env = environment_of({{"KORVANE_UPSTREAM_URL", "http://127.0.0.1:9/v1"}});
    auto line = parse_command_line({"--port", "0", "--data", "d"}, env);
    ASSERT_TRUE(line && line->config.upstream);
    EXPECT_EQ(line->config.upstream->timeout, std::chrono::seconds(90));
    struct Case {
        const char* seconds;
        bool accepted;
    };
    for (const Case& c : {Case{"100", true}, Case{"101", false}, Case{"120", false},
                          Case{"3600", false}, Case{"0", false}}) {
        line = parse_command_line({"--port", "0", "--data", "d", "--upstream-timeout", c.seconds},
                                  env);
        EXPECT_EQ(static_cast<bool>(line), c.accepted) << c.seconds;
    }
}

TEST(CommandLine, AuditNeedsOnlyTheDataFolderAndHostNamesAddUp) {
    auto line = parse_command_line({"--audit", "--data", "/srv/kc"}, environment_of({}));
    ASSERT_TRUE(line) << line.error();
    EXPECT_TRUE(line->audit);
    EXPECT_EQ(line->config.data_dir, "/srv/kc");
    EXPECT_FALSE(parse_command_line({"--audit"}, environment_of({})));

    line = parse_command_line({"--port", "1", "--data", "d", "--host-name", "cloud.example.com",
                               "--host-name", "10.0.0.5:8787"},
                              environment_of({}));
    ASSERT_TRUE(line) << line.error();
    EXPECT_EQ(line->config.host_names,
              (std::vector<std::string>{"cloud.example.com", "10.0.0.5:8787"}));
    EXPECT_FALSE(parse_command_line({"--port", "1", "--data", "d", "--host-name", "a b"},
                                    environment_of({})));
}

} // namespace
} // namespace korvane::cloud
