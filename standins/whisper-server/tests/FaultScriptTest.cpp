/*
 * Pins which scripts FaultScript accepts and how its rules are matched to requests. faultsFor is
 * handed the earlier requests by its caller, so the last test keeps that list itself, as the
 * server does with its history.
 */
#include "standins/whisper-server/src/FaultScript.hpp"

#include <gtest/gtest.h>

namespace marlet::standins::whisper {
namespace {

// The rows cover a wrong top-level type, unknown keys, values of the wrong type and values out of
// range; request 0 is refused because requests are counted from 1.
TEST(FaultScriptTest, RefusesWhatItCannotRead) {
    for (const char* json :
         {"[]", "{\"faults\": {}}", "{\"delay\": 5}", "{\"faults\": [{\"crash\": 1}]}",
          "{\"faults\": [{\"status\": 700}]}", "{\"faults\": [{\"noSpeechProb\": 1.5}]}",
          "{\"faults\": [{\"mixedFirstPass\": \"swap\"}]}", "{\"faults\": [{\"when\": []}]}",
          "{\"faults\": [{\"when\": {\"request\": 0}}]}",
          "{\"faults\": [{\"when\": {\"fields\": {\"language\": 1}}}]}",
          "{\"faults\": [{\"explode\": true}]}", "{\"listenDelayMs\": -1}", "{\"requestDeadlineMs\": 0}",
          "{\"bodyLimitBytes\": 0}", "{\"userId\": 0}", "not json"}) {
        EXPECT_FALSE(FaultScript::parse(json)) << json;
    }
}

// A limit left out reads as no value, not as 0, which is how the program knows to keep its
// default.
TEST(FaultScriptTest, ReadsTheLimitsItLowers) {
    const auto none = FaultScript::parse("{}");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->requestDeadlineMs(), std::nullopt);
    EXPECT_EQ(none->bodyLimitBytes(), std::nullopt);
    const auto limits =
        FaultScript::parse(R"({"requestDeadlineMs": 300, "bodyLimitBytes": 1000, "userId": 65534})");
    ASSERT_TRUE(limits);
    EXPECT_EQ(limits->requestDeadlineMs(), 300);
    EXPECT_EQ(limits->bodyLimitBytes(), 1000);
    EXPECT_EQ(limits->userId(), 65534);
    EXPECT_EQ(FaultScript::parse("{}")->userId(), std::nullopt);
}

// The first rule counts only requests with translate false, so the warm-up does not advance it and
// the second crop is its number 2. The last rule has no other condition and counts everything:
// warm-up, crop, crop makes 3.
TEST(FaultScriptTest, CountsRequestsAmongThoseTheRuleMatches) {
    const auto script = FaultScript::parse(R"({"listenDelayMs": 250, "faults": [
        {"when": {"fields": {"translate": "false"}, "request": 2}, "status": 500},
        {"when": {"file": "rec.wav"}, "delayMs": 10},
        {"when": {"request": 3}, "delayMs": 20, "noSpeechProb": 0.75}]})");
    ASSERT_TRUE(script) << script.error();
    EXPECT_EQ(script->listenDelayMs(), 250);

    const FaultScript::Request warmUp{"warmup.wav", {{"response_format", "text"}}};
    const FaultScript::Request crop{"rec.wav", {{"translate", "false"}, {"language", "auto"}}};
    std::vector<FaultScript::Request> earlier;
    const auto next = [&](const FaultScript::Request& request) {
        // Asked first and appended afterwards; the other way round a request would count itself.
        const Faults faults = script->faultsFor(request, earlier);
        earlier.push_back(request);
        return faults;
    };
    const Faults first = next(warmUp);
    EXPECT_FALSE(first.status);
    EXPECT_EQ(first.delayMs, 0);
    const Faults firstCrop = next(crop);
    EXPECT_FALSE(firstCrop.status);
    // Only the file rule applies: this is the first crop for the status rule and the second
    // request overall.
    EXPECT_EQ(firstCrop.delayMs, 10);
    // The third request overall and the second crop: both rules, the later one's delay winning.
    const Faults secondCrop = next(crop);
    EXPECT_EQ(secondCrop.status, 500);
    EXPECT_EQ(secondCrop.delayMs, 20);
    EXPECT_EQ(secondCrop.noSpeechProbability, 0.75);
    // The third crop: a request number selects exactly that match, not the ones after it.
    EXPECT_FALSE(next(crop).status);
}

} // namespace
} // namespace marlet::standins::whisper
