/*
 * Checks how script text becomes an entry for each route and request number, and which texts are
 * refused. Lookups take the number as an argument, so they can be made in any order.
 */
#include "standins/feedback-server/src/FeedbackScript.hpp"

#include <gtest/gtest.h>

namespace marlet::standins::feedback {
namespace {

TEST(FeedbackScriptTest, EachRouteTakesItsEntriesInTurnThenKeepsTheLast) {
    const auto script = FeedbackScript::parse(
        R"({"submit": [{"status": 503}, "own", {"status": 429, "keep": true}], "upload": ["own", {"status": 201}]})");
    ASSERT_TRUE(script) << script.error();
    // Request numbers start at 1, so this is the first entry of the list.
    EXPECT_EQ(script->entryFor(FeedbackRoute::submit, 1).answer->status, 503);
    EXPECT_FALSE(script->entryFor(FeedbackRoute::submit, 1).keep);
    EXPECT_FALSE(script->entryFor(FeedbackRoute::submit, 2).answer);
    EXPECT_TRUE(script->entryFor(FeedbackRoute::submit, 3).keep);
    // Request 9 is past the three entries and gets the third again.
    EXPECT_EQ(script->entryFor(FeedbackRoute::submit, 9).answer->status, 429);
    EXPECT_FALSE(script->entryFor(FeedbackRoute::upload, 1).answer);
    EXPECT_EQ(script->entryFor(FeedbackRoute::upload, 2).answer->contentType, "application/json");

    for (const char* empty : {"", "{}", R"({"submit": []})"}) {
        const auto none = FeedbackScript::parse(empty);
        ASSERT_TRUE(none) << empty;
        EXPECT_FALSE(none->entryFor(FeedbackRoute::submit, 1).answer) << empty;
    }
}

TEST(FeedbackScriptTest, AnUnusableScriptIsRefused) {
    // In turn: broken JSON, a top level that is no object, a route that is no list, an unknown
    // word, a status of 99, and a keep that is no boolean.
    for (const char* broken :
         {"[", "[]", R"({"submit": {"status": 200}})", R"({"upload": ["mine"]})",
          R"({"submit": [{"status": 99}]})", R"({"submit": [{"status": 200, "keep": 1}]})"}) {
        EXPECT_FALSE(FeedbackScript::parse(broken)) << broken;
    }
}

} // namespace
} // namespace marlet::standins::feedback
