/*
 * Checks the rule that removes far-side words echoed in the person's own track, together with the
 * text similarity measure and the setting for dropping the bleed. The rule's tests build timed
 * words for both tracks, run it and compare the words that remain. Time offsets, pauses and run
 * lengths are chosen around the rule's limits, so changing a number in a case can change what it
 * proves.
 */
#include "meetings/transcription/MeetingEchoRule.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAreArray;

// Word i starts at `from` + `step` * i and lasts 0.4 s. At the default step that leaves 0.1 s
// between words, so a list forms one unbroken run as far as pauses go; from 10.0 the third word
// spans 11.0 to 11.4.
std::vector<MeetingWord> echoWords(const std::vector<std::string>& texts, double from, double step = 0.5) {
    std::vector<MeetingWord> words;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const double start = from + step * static_cast<double>(i);
        words.push_back({texts[i], start, start + 0.4});
    }
    return words;
}

std::vector<std::string> echoTexts(const std::vector<MeetingWord>& words) {
    std::vector<std::string> result;
    for (const auto& word : words) {
        result.push_back(word.text);
    }
    return result;
}

class MeetingEchoRuleTest : public testing::AppTest {};

TEST_F(MeetingEchoRuleTest, OnlyRunsOfThreeEchoingWordsGo) {
    // The far words start at 10.0, 10.5 and so on up to 12.0. Own words shifted by 0.2 or 0.3 s
    // still echo them, while a start at 11.6 puts each one 1.6 s after its twin. In the broken run
    // "ну" leaves two echoing words on either side, both too few, so all five stay.
    const auto far = echoWords({"мы", "начнём", "с", "отчёта", "сегодня"}, 10.0);
    struct Case {
        std::string name;
        std::vector<MeetingWord> own;
        std::vector<std::string> kept;
    } cases[] = {
        {"three in a row go", echoWords({"мы", "начнём", "с", "да"}, 10.2), {"да"}},
        {"two in a row stay", echoWords({"мы", "начнём", "да"}, 10.2), {"мы", "начнём", "да"}},
        {"case and ё do not matter", echoWords({"МЫ", "Начнем,", "с"}, 10.3), {}},
        {"a far word 1.6 s away is no echo", echoWords({"мы", "начнём", "с"}, 11.6), {"мы", "начнём", "с"}},
        {"a run broken by another word",
         echoWords({"мы", "начнём", "ну", "с", "отчёта"}, 10.0),
         {"мы", "начнём", "ну", "с", "отчёта"}},
        {"punctuation never echoes",
         {{"—", 10.0, 10.1}, {"мы", 10.1, 10.4}, {"...", 10.5, 10.6}},
         {"—", "мы", "..."}},
        {"no far words", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(echoTexts(MeetingTranscriber::echoRule(c.own, far)), ElementsAreArray(c.kept)) << c.name;
    }
    const auto own = echoWords({"мы", "начнём"}, 10.0);
    // Compares the words themselves and not just their texts: with no far side the own track must
    // come back as it was.
    EXPECT_EQ(MeetingTranscriber::echoRule(own, {}), own);
}

TEST_F(MeetingEchoRuleTest, APauseOfTwoSecondsSplitsARunAndEachPartIsJudgedAlone) {
    // Both tracks share texts and times, so only the pauses decide. From c to d is 1.4 to 3.4,
    // exactly 2 s, which already splits; from e to f is 4.3 to 5.0, only 0.7 s, which does not.
    const std::vector<MeetingWord> far = {{"a", 0, 0.4},   {"b", 0.5, 0.9}, {"c", 1.0, 1.4}, {"d", 3.4, 3.8},
                                          {"e", 3.9, 4.3}, {"f", 5.0, 5.4}, {"g", 5.5, 5.9}};
    // a b c | 2 s | d e: the first run goes, the second (two words) stays.
    const std::vector<MeetingWord> own = {
        {"a", 0, 0.4}, {"b", 0.5, 0.9}, {"c", 1.0, 1.4}, {"d", 3.4, 3.8}, {"e", 3.9, 4.3}};
    EXPECT_THAT(echoTexts(MeetingTranscriber::echoRule(own, far)), ElementsAreArray({"d", "e"}));
    // d e | f g closer than the gap make one run of four.
    const std::vector<MeetingWord> joined = {
        {"d", 3.4, 3.8}, {"e", 3.9, 4.3}, {"f", 5.0, 5.4}, {"g", 5.5, 5.9}};
    EXPECT_TRUE(MeetingTranscriber::echoRule(joined, far).empty());
}

TEST_F(MeetingEchoRuleTest, AnEchoIsLoggedOnlyWhereThePersonsTextMayBe) {
    const auto far = echoWords({"мы", "начнём", "с"}, 10.0);
    const std::string line =
        "meeting: echo rule picked 3 words of 4 (whether it applies is up to dropBleedEnabled)";
    (void)MeetingTranscriber::echoRule(echoWords({"мы", "начнём", "с", "да"}, 10.0), far);
    // The rule has just picked three words, yet nothing is logged while the user-text setting is
    // unset.
    EXPECT_EQ(logCount(line), 0);
    (void)platform::Defaults::standard().set(Log::userTextDefaultsKey, true);
    (void)MeetingTranscriber::echoRule(echoWords({"мы", "начнём", "с", "да"}, 10.0), far);
    // The same input ran twice, so a count of one shows that only the call made after the setting
    // was turned on wrote the line.
    EXPECT_EQ(logCount(line), 1);
}

// Expected values are one minus the edits divided by the longer length: "кот" to "котик" takes two
// insertions over five characters, hence 3/5. Two empty strings have no length to divide by and
// count as equal.
TEST_F(MeetingEchoRuleTest, SimilarityCountsCharactersAsTheReaderSeesThem) {
    struct Case {
        std::string a, b;
        double similarity;
    } cases[] = {
        {"привет", "привет", 1.0},
        {"", "", 1.0},
        {"привет", "", 0.0},
        {"", "a", 0.0},
        {"привет", "привед", 5.0 / 6},
        {"кот", "котик", 3.0 / 5},
        {"abc", "xyz", 0.0},
        // "é" as e and a combining accent is one character: one substitution of three.
        {"cafe", "cafe\u0301", 3.0 / 4},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(MeetingTranscriber::similarity(c.a, c.b), c.similarity, 1e-9) << c.a << " / " << c.b;
    }
}

TEST_F(MeetingEchoRuleTest, TheSettingIsOnUnlessItIsTheBooleanFalse) {
    auto& defaults = platform::Defaults::standard();
    // This must come before the writes below, as it covers the unset key. The string "no" then
    // shows that a value of another type does not turn the setting off.
    EXPECT_TRUE(MeetingTranscriber::dropBleedEnabled());
    (void)defaults.set(MeetingTranscriber::dropBleedKey, std::string("no"));
    EXPECT_TRUE(MeetingTranscriber::dropBleedEnabled());
    (void)defaults.set(MeetingTranscriber::dropBleedKey, false);
    EXPECT_FALSE(MeetingTranscriber::dropBleedEnabled());
}

} // namespace
} // namespace marlet
