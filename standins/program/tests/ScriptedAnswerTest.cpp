/*
 * Checks how a script entry becomes a ScriptedAnswer and how its body is cut, without a server:
 * serve is not called here. Good entries are compared field by field, and bad ones must give an
 * error.
 */
#include "standins/program/ScriptedAnswer.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace marlet::standins {
namespace {

using Json = nlohmann::json;

TEST(ScriptedAnswerTest, ABodyIsWrittenInThePiecesItsOffsetsCut) {
    ScriptedAnswer answer;
    answer.body = "data: \xd0\xbf\r\n";
    answer.splitAt = {7, 9, 10};
    // The bytes \xd0 \xbf are one character at offsets 6 and 7, with CR at 8 and LF at 9. Cutting
    // at 7 splits the character, at 9 the line ending, and 10 is the body's size, hence the empty
    // last piece.
    EXPECT_EQ(answer.pieces(), (std::vector<std::string>{"data: \xd0", "\xbf\r", "\n", ""}));
    answer.splitAt = {};
    EXPECT_EQ(answer.pieces(), std::vector<std::string>{answer.body});
}

TEST(ScriptedAnswerTest, AFillerIsABodyOfThatManyBytes) {
    const auto answer = ScriptedAnswer::parse(Json::parse(R"({"filler": 2097152})"), "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body.size(), 2097152u);
    EXPECT_EQ(answer->body.find_first_not_of('x'), std::string::npos);
    // In turn: a negative count, a count given as text, a filler beside a body, and one byte more
    // than 256 MiB.
    for (const char* entry : {R"({"filler": -1})", R"({"filler": "10"})", R"({"filler": 1, "body": "a"})",
                              R"({"filler": 268435457})"}) {
        EXPECT_FALSE(ScriptedAnswer::parse(Json::parse(entry), "text/plain")) << entry;
    }
}

TEST(ScriptedAnswerTest, TheContentTypeDefaultsByStatus) {
    const auto ok = ScriptedAnswer::parse(Json::parse("{}"), "text/event-stream");
    const auto refused = ScriptedAnswer::parse(Json::parse(R"({"status": 400})"), "text/event-stream");
    const auto named = ScriptedAnswer::parse(Json::parse(R"({"contentType": "text/html"})"), "x/y");
    ASSERT_TRUE(ok && refused && named);
    EXPECT_EQ(ok->contentType, "text/event-stream");
    EXPECT_EQ(refused->contentType, "application/json");
    EXPECT_EQ(named->contentType, "text/html");
    // A header value must be a string; the number makes the JSON conversion throw, which parse
    // returns as an error.
    EXPECT_FALSE(ScriptedAnswer::parse(Json::parse(R"({"headers": {"X": 1}})"), "x/y"));
}

TEST(ScriptedAnswerTest, DelaysAreSecondsOfTheWholeAnswerOrItsLastPiece) {
    const auto answer = ScriptedAnswer::parse(Json::parse(R"({"delay": 6, "lastPieceDelay": 9.5})"), "x/y");
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(answer->delay, 6);
    EXPECT_EQ(answer->lastPieceDelay, 9.5);
    const auto none = ScriptedAnswer::parse(Json::parse("{}"), "x/y");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->delay || none->lastPieceDelay);
    // The null shows that a key present without a number is refused, not taken as absent.
    for (const char* entry : {R"({"delay": -1})", R"({"delay": "6"})", R"({"lastPieceDelay": null})"}) {
        EXPECT_FALSE(ScriptedAnswer::parse(Json::parse(entry), "x/y")) << entry;
    }
}

} // namespace
} // namespace marlet::standins
