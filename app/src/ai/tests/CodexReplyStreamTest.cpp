/*
 * Checks a decoder that pulls the reply text out of a JSON message while the message is still
 * arriving in pieces. A stream is told which item to follow with begin, and then each feed returns
 * the whole text so far if it grew, or nothing. The phase ends as done at the closing quote of the
 * reply, or as off when the message breaks a rule or a limit. Most tests go through feedStream,
 * and lastGrowing checks that the text only ever grows.
 */
#include "ai/CodexReplyStream.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace marlet {
namespace {

using Phase = CodexReplyStream::Phase;

// Feeds the deltas to a fresh stream of item "m" and gives what each returned.
std::vector<std::optional<std::string>> feedStream(const std::vector<std::string>& deltas,
                                                   CodexReplyStream* kept = nullptr) {
    CodexReplyStream stream;
    // Without begin the stream follows no item and every delta would be ignored.
    stream.begin("m");
    std::vector<std::optional<std::string>> out;
    for (const auto& delta : deltas) {
        out.push_back(stream.feed("m", delta));
    }
    // The copy lets a caller look at the final phase or go on feeding.
    if (kept) {
        *kept = stream;
    }
    return out;
}

// The last text handed out, checking that each one extends the one before.
std::optional<std::string> lastGrowing(const std::vector<std::optional<std::string>>& results,
                                       const std::string& label) {
    std::optional<std::string> last;
    for (const auto& result : results) {
        if (result) {
            // Each result holds the full text and not just the new part, so it must be longer than
            // the last one and start with it. Handing out the same text twice fails here.
            EXPECT_TRUE(!last || (result->size() > last->size() && result->starts_with(*last))) << label;
            last = result;
        }
    }
    return last;
}

// The key is cut after "rep" and nothing comes out until the value has a letter. The last delta
// brings "lo" and the closing quote, and gives "Hello", not "lo".
TEST(CodexReplyStreamTest, FourDeltasGiveNothingNothingThreeLettersThenFive) {
    const auto out = feedStream({R"({"rep)", R"(ly":")", "Hel", R"(lo"})"});
    const std::vector<std::optional<std::string>> expected = {std::nullopt, std::nullopt, "Hel", "Hello"};
    EXPECT_EQ(out, expected);
}

TEST(CodexReplyStreamTest, EverySplitOfAShortMessageDecodesTheSameText) {
    const std::string message =
        R"({"output_language":"ru","needs_confirmation": false ,"reply":"Hi \"you\"\n\/\\\t\u00e9\uD83D\uDE00!","warning":"w"})";
    const std::string expected = "Hi \"you\"\n/\\\t\u00e9\U0001F600!";
    EXPECT_EQ(lastGrowing(feedStream({message}), "whole"), expected);
    for (std::size_t i = 1; i < message.size(); ++i) {
        // Starting j at i also covers an empty middle piece.
        for (std::size_t j = i; j < message.size(); ++j) {
            const auto label = "split at " + std::to_string(i) + " and " + std::to_string(j);
            EXPECT_EQ(
                lastGrowing(feedStream({message.substr(0, i), message.substr(i, j - i), message.substr(j)}),
                            label),
                expected)
                << label;
        }
    }
}

// Before the reply only output_language, warning, action_title and needs_confirmation are
// accepted, in the forms shown: a bare true or false for needs_confirmation, a string for the
// others. An unknown key, a repeated key or a value of the wrong type turns the stream off, even
// if a good reply follows.
TEST(CodexReplyStreamTest, OnlyTheKnownKeysMayComeFirstAndEachOnlyOnce) {
    struct Case {
        const char* message;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {R"({"output_language":"en","reply":"ok"})", "ok"},
        {R"({"warning":"a\"b","reply":"ok"})", "ok"},
        {R"({"action_title":"T","reply":"ok"})", "ok"},
        {R"({"needs_confirmation":true,"reply":"ok"})", "ok"},
        {R"( {
  "needs_confirmation" : false ,
  "reply" : "ok"})",
         "ok"},
        {R"({"actions":[],"reply":"ok"})", std::nullopt},
        {R"({"warning":"a","warning":"b","reply":"ok"})", std::nullopt},
        {R"({"reply":5})", std::nullopt},
        {R"({"needs_confirmation":"yes","reply":"ok"})", std::nullopt},
        {R"({"needs_confirmation":1,"reply":"ok"})", std::nullopt},
        {R"({"warning":7,"reply":"ok"})", std::nullopt},
        {R"({"warning":"a"})", std::nullopt},
        {R"(["reply","ok"])", std::nullopt},
        {R"({"reply" "ok"})", std::nullopt},
    };
    for (const auto& c : cases) {
        CodexReplyStream stream;
        EXPECT_EQ(lastGrowing(feedStream({c.message}, &stream), c.message), c.text) << c.message;
        EXPECT_EQ(stream.phase(), c.text ? Phase::done : Phase::off) << c.message;
    }
}

// A high surrogate must be followed directly by a low one, and a low one may not stand alone. A
// broken rest returns nothing, so the "a" already handed out is not taken back. The closing quote
// alone also returns nothing, as the text did not grow, but it ends in done.
TEST(CodexReplyStreamTest, BrokenEscapesAndRawControlsTurnTheStreamOff) {
    // Each case follows a first delta that gave "a".
    struct Case {
        const char* name;
        std::string rest;
        Phase phase;
    };
    const Case cases[] = {
        {"a high half then a letter", R"(\uD83Dx")", Phase::off},
        {"a high half then another escape", R"(\uD83D\n")", Phase::off},
        {"a high half then a high half", R"(\uD83D\uD83D")", Phase::off},
        {"a high half then the end", R"(\uD83D")", Phase::off},
        {"a low half alone", R"(\uDE00b")", Phase::off},
        {"a bad hex digit", R"(\u00g0")", Phase::off},
        {"an unknown escape", R"(\x")", Phase::off},
        {"a raw line feed", "\nb\"", Phase::off},
        {"a raw tab", "\tb\"", Phase::off},
        {"the closing quote alone", R"("})", Phase::done},
    };
    for (const auto& c : cases) {
        CodexReplyStream stream;
        const auto out = feedStream({R"({"reply":"a)", c.rest}, &stream);
        EXPECT_EQ(out[0], "a") << c.name;
        EXPECT_FALSE(out[1]) << c.name;
        EXPECT_EQ(stream.phase(), c.phase) << c.name;
        // Both off and done are final for the item.
        EXPECT_FALSE(stream.feed("m", R"(more")")) << c.name << ": nothing after the end";
    }
    // A pair decodes as 0x10000 + (high - 0xD800) * 0x400 + (low - 0xDC00), so D800 DC00 gives
    // 0x10000 and DBFF DFFF gives 0x10FFFF.
    EXPECT_EQ(feedStream({R"({"reply":"\uD800\uDC00\uDBFF\uDFFF")"}).back(), "\U00010000\U0010FFFF")
        << "the first and the last pair";
    // The lone backslash is held back, so the first delta gives just "a".
    EXPECT_EQ(feedStream({R"({"reply":"a\)", R"(nb")"}),
              (std::vector<std::optional<std::string>>{"a", "a\nb"}))
        << "an escape split after its backslash";
}

TEST(CodexReplyStreamTest, TheSeekAndTheTextAreBounded) {
    const std::string head = R"({"warning":")";
    const std::string tail = R"(","reply":")";
    for (std::size_t offset : {std::size_t{8192}, std::size_t{8193}}) {
        // The padding puts the "x" exactly at the offset: head and tail take 12 and 11 characters,
        // so 8169 letters bring it to 8192. There it is still found, and one character later it is
        // not.
        const std::string warning(offset - head.size() - tail.size(), 'w');
        const auto out = feedStream({head + warning + tail + "x"});
        EXPECT_EQ(out[0].has_value(), offset == 8192) << offset;
    }
    // The first delta is already 8204 characters long with no reply in it, so the stream gives up
    // and the second delta cannot revive it.
    const auto unfinished = feedStream({head + std::string(8192, 'w'), R"(","reply":"x)"});
    EXPECT_FALSE(unfinished[1]) << "more than the seek limit without the value";

    CodexReplyStream stream;
    // A text of exactly 32000 characters is handed out. One more turns the stream off instead of
    // giving a shortened text, and the closing quote after it no longer leads to done.
    const auto out = feedStream({R"({"reply":")" + std::string(32000, 'a'), "a", "\""}, &stream);
    ASSERT_TRUE(out[0]);
    EXPECT_EQ(out[0]->size(), 32000u);
    EXPECT_FALSE(out[1]);
    EXPECT_FALSE(out[2]);
    EXPECT_EQ(stream.phase(), Phase::off);
}

TEST(CodexReplyStreamTest, OnlyTheFollowedItemCountsAndBeginStartsAfresh) {
    CodexReplyStream stream;
    EXPECT_FALSE(stream.feed("m", R"({"reply":"x)")) << "before any item";
    stream.begin("m");
    EXPECT_FALSE(stream.feed("other", R"({"reply":"x)"));
    EXPECT_EQ(stream.feed("m", R"({"reply":"ab)"), "ab");
    // Switching to "n" drops the text of "m": a late delta for "m" is ignored, and "n" starts with
    // "z", not "abz".
    stream.begin("n");
    EXPECT_FALSE(stream.feed("m", "cd"));
    EXPECT_EQ(stream.feed("n", R"({"reply":"z)"), "z");
}

} // namespace
} // namespace marlet
