/*
 * Checks that each key of a script reaches its field of the rule, and that malformed scripts are
 * refused when parsed rather than when a path is asked for.
 */
#include "standins/download-server/src/DownloadScript.hpp"

#include <gtest/gtest.h>

namespace marlet::standins::download {
namespace {

TEST(DownloadScriptTest, ReadsEveryRuleAndRefusesWhatNoRuleCanMean) {
    const auto script = DownloadScript::parse(R"({
        "/a": {"status": 404},
        "/b": {"firstStatus": 503, "cutAfter": 10},
        "/c": {"contentLength": 7, "stallAfter": 3, "throttle": {"bytes": 100, "milliseconds": 20}}})");
    ASSERT_TRUE(script) << script.error();
    EXPECT_EQ(script->ruleFor("/a").status, 404);
    // A key left out stays empty, which is not the same as zero.
    EXPECT_FALSE(script->ruleFor("/a").firstStatus);
    EXPECT_EQ(script->ruleFor("/b").firstStatus, 503);
    EXPECT_EQ(script->ruleFor("/b").cutAfter, 10U);
    const auto c = script->ruleFor("/c");
    // The key "contentLength" ends up in `announced`: the length told to the client, not the
    // number of bytes sent.
    EXPECT_EQ(c.announced, 7U);
    EXPECT_EQ(c.stallAfter, 3U);
    EXPECT_EQ(c.throttleBytes, 100U);
    EXPECT_EQ(c.throttleMilliseconds, 20);
    // A path without a rule is served as it is.
    const auto plain = script->ruleFor("/d");
    EXPECT_FALSE(plain.status || plain.firstStatus || plain.cutAfter || plain.announced || plain.stallAfter);
    EXPECT_EQ(plain.throttleBytes, 0U);

    // Statuses 42 and 600 are outside the accepted range, and a throttle needs both of its
    // numbers, with at least one byte a piece.
    for (const char* bad : {"[]", "{\"/a\": 3}", "{\"/a\": {\"status\": 42}}", "{\"/a\": {\"status\": 600}}", "{\"/a\": {\"cutAfter\": -1}}",
                            "{\"/a\": {\"throttle\": {\"bytes\": 0, \"milliseconds\": 5}}}",
                            "{\"/a\": {\"throttle\": {\"bytes\": 10}}}", "not json"}) {
        EXPECT_FALSE(DownloadScript::parse(bad)) << bad;
    }
}

} // namespace
} // namespace marlet::standins::download
