/*
 * Feeds pairs of source and rewritten text to the guard and pins which pairs it rejects, for what
 * reason and with what counts. A table drives `check`, with neighbouring rows on either side of a
 * limit, so that a limit moved by one character fails a row. Separate tests cover the wording of a
 * rejection, the share of Russian letters in a text, and `accept`, which answers a rejection with
 * the source text and a log line.
 */
#include "polish/RewriteGuard.hpp"

#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace marlet {
namespace {

using namespace RewriteGuard;

// The default letter is Cyrillic and takes two bytes in UTF-8, so a guard that counted bytes would
// report 18/60 where the table expects 9/30.
std::string chars(std::size_t count, std::string_view letter = "а") {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += letter;
    }
    return text;
}

// `name` becomes the suffix of the test's name, so it must be unique in the table and free of
// spaces and punctuation.
struct GuardCase {
    const char* name;
    std::string source;
    std::string result;
    Allowances allowances;
    std::optional<Rejection> rejection;
};

class RewriteGuardCases : public ::testing::TestWithParam<GuardCase> {};

TEST_P(RewriteGuardCases, ChecksTheRewrite) {
    const auto& c = GetParam();
    EXPECT_EQ(check(c.source, c.result, c.allowances), c.rejection);
}

// For thirty characters the accepted lengths run from 10 to 100; the rows with 9 and 101 sit just
// outside.
const std::string russian30 = chars(30);
// The two sentences are close in length, so swapping one for the other stays within the length
// limits and leaves only the script to object to.
const std::string english = "This is a plain English sentence of forty odd chars.";
const std::string russian = "Это обычное русское предложение из сорока знаков.";

// Sources under 20 characters accept any length, yet an empty result or an open think tag is
// rejected even for six letters. The combining-mark row holds 18 code points in 9 graphemes;
// counted as code points it would pass. For script, 13 Cyrillic letters of 20 make 65%, a move of
// 35 points that passes, while 6 Russian letters of 16 make 37.5%, reported as 37, and are
// rejected.
INSTANTIATE_TEST_SUITE_P(
    Table, RewriteGuardCases,
    ::testing::Values(
        GuardCase{"OnlyWhiteSpaceIsEmpty", "привет", " \n\t ", {}, Empty{}},
        GuardCase{"OpenThinkEvenForAShortSource", "привет", "<think>hm привет", {}, UnclosedThink{}},
        GuardCase{"ClosedThinkPasses", "привет", "<think>hm</think> привет", {}, std::nullopt},
        GuardCase{"NineteenCharactersAcceptAnything", chars(19), "я", {}, std::nullopt},
        GuardCase{"TwentyCharactersAreJudged", chars(20), "я", {}, Shrunk{1, 20}},
        GuardCase{"NineOfThirtyShrunk", russian30, chars(9), {}, Shrunk{9, 30}},
        GuardCase{"TenOfThirtyPasses", russian30, chars(10), {}, std::nullopt},
        GuardCase{"ShrinkAllowed", russian30, chars(9), {.mayShrink = true}, std::nullopt},
        GuardCase{"HundredAndOneOfThirtyGrown", russian30, chars(101), {}, Grown{101, 30}},
        GuardCase{"HundredOfThirtyPasses", russian30, chars(100), {}, std::nullopt},
        GuardCase{"GrowAllowed", russian30, chars(101), {.mayGrow = true}, std::nullopt},
        GuardCase{
            "TrimmedBeforeCounting", "  \n" + russian30 + "\n\n", " " + chars(10) + "\n", {}, std::nullopt},
        GuardCase{"GraphemesCounted", russian30, chars(9, "е\u0308"), {}, Shrunk{9, 30}},
        GuardCase{"TranslatedToEnglish", russian, english, {}, ScriptChanged{100, 0}},
        GuardCase{"TranslatedToRussian", english, russian, {}, ScriptChanged{0, 100}},
        GuardCase{"ShareMovedByLessThanTheTolerance", russian, "абвгдежзийклм abcdefg", {}, std::nullopt},
        GuardCase{"ScriptChangeAllowed", russian, english, {.mayChangeScript = true}, std::nullopt},
        GuardCase{"FewLettersNeverJudgedForScript",
                  "1234567890 1234567890 абв",
                  "1234567890 1234567890 abc",
                  {},
                  std::nullopt},
        GuardCase{
            "UkrainianLettersAreNotCyrillic", russian, "їжак їсть ії єєє ґґґ", {}, ScriptChanged{100, 37}}),
    [](const auto& info) { return std::string(info.param.name); });

class RewriteGuardWords : public testing::AppTest {};

TEST_F(RewriteGuardWords, LogAndInterfaceWordsCarryThePayload) {
    EXPECT_EQ(logText(Shrunk{9, 30}), "shrunk 9/30 chars");
    EXPECT_EQ(logText(Grown{101, 30}), "grown 101/30 chars");
    EXPECT_EQ(logText(ScriptChanged{100, 0}), "script changed (100% → 0% Cyrillic)");
    EXPECT_EQ(logText(Empty{}), "empty");
    EXPECT_EQ(logText(UnclosedThink{}), "unclosed <think>");
    EXPECT_EQ(localizedText(Shrunk{9, 30}), "усадка 9/30 симв.");
    EXPECT_EQ(localizedText(ScriptChanged{100, 0}), "сменилась письменность (100% → 0% кириллицы)");
    EXPECT_EQ(reason(russian30, chars(9)), "shrunk 9/30 chars");
    EXPECT_EQ(reason(russian30, chars(10)), std::nullopt);
}

// Digits, spaces and dashes stay out of the count: five letters are too few for a share, eight are
// enough, and six of eight give 0.75. Ё and ё lie outside the contiguous А to я range of Unicode,
// so a plain range test would miss them.
TEST(RewriteGuardShare, CountsRussianLettersAmongAllLetters) {
    EXPECT_EQ(cyrillicShare("абвгд12345"), std::nullopt);
    EXPECT_DOUBLE_EQ(*cyrillicShare("абвгabcd"), 0.5);
    EXPECT_DOUBLE_EQ(*cyrillicShare("ЁёЯяАа -- Zz"), 0.75);
}

class RewriteGuardAcceptTest : public testing::AppTest {};

TEST_F(RewriteGuardAcceptTest, ARejectedResultGivesTheSourceBackWithOneLine) {
    EXPECT_EQ(accept(russian30, chars(9), "Smart Cleanup"), russian30);
    EXPECT_THAT(logLinesStarting("⚠"),
                ::testing::ElementsAre(
                    "⚠ Smart Cleanup: result rejected (shrunk 9/30 chars) — pasting the original text"));
    EXPECT_EQ(accept(russian30, chars(10), "Smart Cleanup"), chars(10));
    // Still one line: the accepted result above adds no warning.
    EXPECT_EQ(logLinesStarting("⚠").size(), 1u);
}

} // namespace
} // namespace marlet
