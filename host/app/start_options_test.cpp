#include "host/app/start_options.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(StartOptions, WithoutArgumentsTheBuiltInServiceAndNoAutomation) {
    auto options = parse_start_arguments({});
    ASSERT_TRUE(options) << options.error();
    EXPECT_EQ(options->automation, Automation::Off);
    EXPECT_EQ(options->api_base, kApiBase);
}

TEST(StartOptions, AutomationAloneKeepsTheBuiltInService) {
    auto options = parse_start_arguments({"--automation", "--something-for-the-toolkit"});
    ASSERT_TRUE(options) << options.error();
    EXPECT_EQ(options->automation, Automation::On);
    EXPECT_EQ(options->api_base, kApiBase);
}

TEST(StartOptions, AnAutomatedRunTakesALoopbackApiBase) {
    struct Case {
        std::vector<std::string> arguments;
        std::string api_base;
    };
    const std::vector<Case> cases = {
        {{"--automation", "--api-base", "http://127.0.0.1:40123/api/v1"},
         "http://127.0.0.1:40123/api/v1"},
        {{"--api-base", "http://127.0.0.1:40123/api/v1", "--automation"},
         "http://127.0.0.1:40123/api/v1"}, // either order
        {{"--automation", "--api-base=http://localhost:9/api/v1/"}, "http://localhost:9/api/v1"},
        {{"--automation", "--api-base", "http://[::1]:8080/api/v1//"}, "http://[::1]:8080/api/v1"},
        {{"--automation", "--api-base", "https://127.5.6.7/api/v1"}, "https://127.5.6.7/api/v1"},
        {{"--automation", "--api-base", "http://127.0.0.1:1/a", "--api-base",
          "http://127.0.0.1:2/b"},
         "http://127.0.0.1:2/b"}, // the last one counts
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.arguments.back());
        auto options = parse_start_arguments(test.arguments);
        ASSERT_TRUE(options) << options.error();
        EXPECT_EQ(options->automation, Automation::On);
        EXPECT_EQ(options->api_base, test.api_base);
    }
}

TEST(StartOptions, ApiBaseIsRefusedWithoutAutomation) {
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{"--api-base", "http://127.0.0.1:40123/api/v1"},
          std::vector<std::string>{"--api-base=http://127.0.0.1:40123/api/v1"}}) {
        auto options = parse_start_arguments(arguments);
        ASSERT_FALSE(options) << arguments.front();
        EXPECT_EQ(options.error(), "--api-base is only accepted together with --automation.");
    }
}

TEST(StartOptions, ApiBaseOffThisComputerOrMalformedIsRefused) {
    for (std::string url : {
             "http://example.com/api/v1",
             "https://api.example.com/api/v1",
             "http://10.0.0.5:8787/api/v1",
             "http://0.0.0.0:8787/api/v1",
             "http://127.0.0.1.evil.com/api/v1",
             "http://127.0.0.1:8787@evil.com/api/v1", // user information
             "http://localhost.evil.com/",
             "http://[::2]:8787/api/v1",
             "ftp://127.0.0.1/api/v1",
             "file:///tmp/api",
             "127.0.0.1:8787/api/v1", // no scheme
             "http://127.0.0.1:99999/api/v1",
             "http://127.0.0.1:8787/api/v1?x=1",
             "http://127.0.0.1:8787/api/v1#top",
             "http://127.0.0.1:8787/api/\"v1",
             "http://127.0.0.1:8787/api/v1\\",
             "http://127.0.0.1:8787/a pi",
             "http://127.0.0.1:8787/\xc3\xa1pi",
             "",
         }) {
        SCOPED_TRACE(url);
        auto options = parse_start_arguments({"--automation", "--api-base", url});
        ASSERT_FALSE(options);
        EXPECT_NE(options.error().find("on this computer"), std::string::npos) << options.error();
    }
}

TEST(StartOptions, ApiBaseWithoutAValueIsRefused) {
    auto options = parse_start_arguments({"--automation", "--api-base"});
    ASSERT_FALSE(options);
    EXPECT_EQ(options.error(), "--api-base needs an address.");
}

} // namespace
} // namespace korvane
