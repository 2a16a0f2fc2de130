/*
 * Checks how a parsed script picks answers by route and ordinal, and which faults are found at
 * parsing and which at use. The route's own answer is a lambda that counts its calls, because
 * whether it runs matters as much as what is sent: in the real service, running it changes the
 * accounts.
 */
#include "standins/auth-server/src/AuthScript.hpp"

#include <gtest/gtest.h>

namespace marlet::standins::auth {
namespace {

using Json = nlohmann::json;

const Json own = {{"status", 200}, {"contentType", "application/json"}, {"body", R"({"own":true})"}};

TEST(AuthScriptTest, EntriesGoInOrderThenTheRouteAnswersOnItsOwn) {
    // Three entries for one route, one of each kind: a status that replaces the answer, keys that
    // only alter the own one, and a filler that replaces it again.
    const auto script = AuthScript::parse(Json{
        {"answers", {{"refresh", {{{"status", 500}}, {{"end", "cut"}, {"splitAt", {3}}}, {{"filler", 10}}}}}}}
                                              .dump());
    ASSERT_TRUE(script) << script.error();
    int owned = 0;
    auto answer = [&](std::size_t ordinal, const std::string& route = "refresh") {
        auto made = script->answerFor(route, ordinal, [&] {
            ++owned;
            return own;
        });
        EXPECT_TRUE(made) << made.error();
        return *made;
    };
    const auto replaced = answer(1);
    EXPECT_EQ(replaced.status, 500);
    // The replacing entry gives no body, and nothing is borrowed from the own answer to fill it.
    EXPECT_EQ(replaced.body, "");
    EXPECT_EQ(owned, 0) << "a replaced answer does not happen";

    const auto cut = answer(2);
    // The status and body come from the own answer; the entry adds only the cut and the split.
    EXPECT_EQ(cut.status, 200);
    EXPECT_EQ(cut.body, R"({"own":true})");
    EXPECT_EQ(cut.end, ScriptedAnswer::End::cut);
    EXPECT_EQ(cut.splitAt, std::vector<std::size_t>{3});
    EXPECT_EQ(owned, 1);

    EXPECT_EQ(answer(3).body, std::string(10, 'x'));
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(answer(4).body, R"({"own":true})") << "run out";
    EXPECT_EQ(answer(1, "pkce").body, R"({"own":true})") << "another route's entries are its own";
    // One call for the second entry, one for the fourth request after the list ran out, and one
    // for the route without entries.
    EXPECT_EQ(owned, 3);
}

TEST(AuthScriptTest, AnAnswerAfterTheOwnLetsTheOwnHappenAndSendsItselfInItsPlace) {
    // The entries differ in "afterOwn": true runs the own answer and then drops it, false leaves
    // it out, and a string is an error.
    const auto script = AuthScript::parse(Json{{"answers",
                                                {{"refresh",
                                                  {{{"status", 502}, {"afterOwn", true}, {"delay", 6}},
                                                   {{"body", "{\"access"}, {"afterOwn", false}},
                                                   {{"status", 503}, {"afterOwn", "yes"}}}}}}}
                                              .dump());
    ASSERT_TRUE(script) << script.error();
    int owned = 0;
    const auto own = [&] {
        ++owned;
        return AuthScript::Json{{"body", "own"}};
    };
    const auto gateway = script->answerFor("refresh", 1, own);
    ASSERT_TRUE(gateway) << gateway.error();
    EXPECT_EQ(gateway->status, 502);
    EXPECT_EQ(gateway->body, "");
    EXPECT_EQ(gateway->delay, 6);
    EXPECT_EQ(owned, 1) << "the own answer happened";
    const auto garbled = script->answerFor("refresh", 2, own);
    ASSERT_TRUE(garbled);
    EXPECT_EQ(garbled->body, "{\"access");
    EXPECT_EQ(owned, 1);
    // The type of "afterOwn" is checked before the own answer could run, so the count stays at 1.
    EXPECT_FALSE(script->answerFor("refresh", 3, own));
    EXPECT_EQ(owned, 1);
}

TEST(AuthScriptTest, TheUserLifetimeAndFlagsComeAsWritten) {
    const auto empty = AuthScript::parse("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->lifetime(), 3600);
    EXPECT_TRUE(empty->user()["id"].is_string());
    EXPECT_FALSE(empty->revokesAllSessions() || empty->expiresAllAccessTokens());
    // The two readings are taken at slightly different moments, so they are compared within a
    // minute.
    EXPECT_NEAR(empty->now(), ScriptedAnswer::realSeconds(), 60) << "the real clock";

    const auto script =
        AuthScript::parse(R"({"user": {"id": 7}, "lifetime": "long", "revokeAllSessions": true,
                                              "expireAllAccessTokens": true, "clock": 60.5})");
    ASSERT_TRUE(script);
    // The user is replaced whole: the default email and creation time do not survive beside the
    // new id.
    EXPECT_EQ(script->user(), (Json{{"id", 7}}));
    EXPECT_EQ(script->lifetime(), "long");
    EXPECT_TRUE(script->revokesAllSessions() && script->expiresAllAccessTokens());
    EXPECT_EQ(script->now(), 60.5) << "standing";

    // These fail at parsing: a script that is no object, broken JSON, answers that are no list, an
    // entry that is no object, and a flag and a clock of the wrong type.
    for (const char* bad : {"[]", "{", R"({"answers": {"pkce": {}}})", R"({"answers": {"pkce": [1]}})",
                            R"({"revokeAllSessions": "yes"})", R"({"clock": "soon"})"}) {
        EXPECT_FALSE(AuthScript::parse(bad)) << bad;
    }
    // The entry is an object, so parsing accepts it, and its status of 99 is refused only once a
    // request asks for it.
    const auto badEntry = AuthScript::parse(R"({"answers": {"pkce": [{"status": 99}]}})");
    ASSERT_TRUE(badEntry);
    EXPECT_FALSE(badEntry->answerFor("pkce", 1, [] { return own; })) << "an entry is checked when used";
}

} // namespace
} // namespace marlet::standins::auth
