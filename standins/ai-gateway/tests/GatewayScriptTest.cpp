#include "standins/ai-gateway/src/GatewayScript.hpp"

#include <gtest/gtest.h>

namespace marlet::standins::gateway {
namespace {

TEST(GatewayScriptTest, RefusesAScriptItCannotFollow) {
    for (const char* script : {
             "[]",
             "{\"answers\": [",
             R"({"answers": {"status": 200}})",
             R"({"answers": [7]})",
             R"({"answers": [{"status": 99}]})",
             R"({"answers": [{"status": 600}]})",
             R"({"answers": [{"status": "200"}]})",
             R"({"answers": [{"body": "abc", "splitAt": [4]}]})",
             R"({"answers": [{"body": "abc", "splitAt": [2, 1]}]})",
             R"({"answers": [{"end": "later"}]})",
             R"({"answers": [{"lastPieceAfter": 3}]})",
         }) {
        EXPECT_FALSE(GatewayScript::parse(script)) << script;
    }
}

TEST(GatewayScriptTest, TheNthRequestGetsTheNthAnswerAndTheLastOnceTheyRunOut) {
    auto script = GatewayScript::parse(
        R"({"answers": [{"status": 401, "body": "a"}, {"body": "b", "end": "hang", "headers": {"X": "1"}}]})");
    ASSERT_TRUE(script);
    const auto first = script->answerFor(1);
    EXPECT_EQ(first.status, 401);
    EXPECT_EQ(first.contentType, "application/json");
    EXPECT_EQ(first.end, ScriptedAnswer::End::done);
    for (std::size_t ordinal : {2u, 3u, 9u}) {
        const auto later = script->answerFor(ordinal);
        EXPECT_EQ(later.body, "b") << ordinal;
        EXPECT_EQ(later.contentType, "text/event-stream");
        EXPECT_EQ(later.end, ScriptedAnswer::End::hang);
        EXPECT_EQ(later.headers.at("X"), "1");
    }
    const auto none = GatewayScript::parse("{}");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->answerFor(1).body, gatewaySuccess().body);
}

TEST(GatewayScriptTest, TheDefaultAnswerStartsStreamsAndCompletesWithUsage) {
    const std::string body = gatewaySuccess().body;
    const auto started = body.find("event: operation.started\n");
    const auto delta = body.find("event: operation.text_delta\n");
    const auto completed = body.find("event: operation.completed\n");
    ASSERT_NE(completed, std::string::npos);
    EXPECT_LT(started, delta);
    EXPECT_LT(delta, completed);
    EXPECT_NE(body.find("\"accounted_tokens\":12", completed), std::string::npos);
}

} // namespace
} // namespace marlet::standins::gateway
