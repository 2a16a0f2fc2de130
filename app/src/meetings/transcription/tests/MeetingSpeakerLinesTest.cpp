/*
 * Checks how the words of the person and of the far side become transcript lines in time order.
 * Each test builds timed words, passes both lists through buildLines and compares the lines, the
 * log or both. An own word may be removed as speaker echo, hidden as a distorted echo, attached to
 * the far side's line as an interjection, or kept as a line of its own. The log is compared too
 * because it records what the lines no longer show.
 */
#include "meetings/transcription/MeetingSpeakerLines.hpp"

#include "meetings/transcription/MeetingEchoRule.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using SpeakerLine = MeetingTranscriber::Line;
using ::testing::ElementsAre;

// Words 0.5 s apart from `from`, each 0.4 s long.
std::vector<MeetingWord> spokenWords(const std::vector<std::string>& texts, double from) {
    // Neighbouring words leave a gap of 0.1 s, too short to split a line by itself.
    std::vector<MeetingWord> words;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const double start = from + 0.5 * static_cast<double>(i);
        words.push_back({texts[i], start, start + 0.4});
    }
    return words;
}

std::vector<SpeakerLine> linesOf(const std::vector<MeetingWord>& own, const std::vector<MeetingWord>& far,
                                 const std::optional<std::vector<std::string>>& names = std::nullopt) {
    // Without names the far side speaks under one label; with them, names[i] belongs to the far
    // word at index i.
    return MeetingTranscriber::buildLines(own, far, "Вы", "Собеседник", names);
}

class MeetingSpeakerLinesTest : public testing::AppTest {};

TEST_F(MeetingSpeakerLinesTest, SpeakerEchoRunsGoUnlessTheSettingIsOff) {
    // The own words repeat the far ones 0.1 s later, except the last. Three of four match, hence
    // 75%, and "okay" stays at 10.1 + 1.5 = 11.6.
    const auto far = spokenWords({"we", "start", "with", "numbers"}, 10.0);
    const auto own = spokenWords({"we", "start", "with", "okay"}, 10.1);
    EXPECT_THAT(linesOf(own, far), ElementsAre(SpeakerLine{10.0, "Собеседник", "we start with numbers"},
                                               SpeakerLine{11.6, "Вы", "okay"}));
    // Checked before the setting changes, as the second call works on the same words with the rule
    // off.
    EXPECT_EQ(
        logCount("meeting: removed 3 speaker-echo words of 4 (75%) - the other side stays in the system "
                 "channel"),
        1);
    (void)platform::Defaults::standard().set(MeetingTranscriber::dropBleedKey, false);
    // Kept by the rule, the echoing words fall inside the far side's speech as its distorted echo.
    (void)linesOf(own, far);
    EXPECT_EQ(
        logCount("meeting: 3 fragments judged a distorted echo (similar to the other side's words close in "
                 "time) and not shown"),
        1);
    // With the rule off its count is still worked out and logged, but the words are left for the
    // later steps.
    EXPECT_EQ(
        logCount("meeting/shadow: echo rule WOULD HAVE REMOVED 3 words of 4 (75%), but it is off. To turn "
                 "on: defaults write com.marlet meetingDropBleed -bool true"),
        1);
}

TEST_F(MeetingSpeakerLinesTest, AFewOwnWordsInsideTheFarSidesSpeechBecomeItsInterjection) {
    // The far speech runs from 0.0 to 3.4 s, and the own words of each case begin at 1.2 s, during
    // "plan" (1.0-1.4 s). Up to three words are folded into the far line; a fourth makes them a
    // line that splits the far speech, which resumes with "for" at 1.5 s.
    const auto far = spokenWords({"so", "the", "plan", "for", "today", "is", "simple"}, 0.0);
    struct Case {
        std::string name;
        std::vector<MeetingWord> own;
        std::vector<SpeakerLine> lines;
    } cases[] = {
        {"one word",
         {{"ага", 1.2, 1.3}},
         {{0.0, "Собеседник", "so the plan for today is simple  \u21B3 (вы: ага)"}}},
        {"three words",
         {{"ага", 1.2, 1.3}, {"да", 1.3, 1.4}, {"точно", 1.4, 1.45}},
         {{0.0, "Собеседник", "so the plan for today is simple  \u21B3 (вы: ага · да · точно)"}}},
        {"four words are an utterance of their own",
         {{"ну", 1.2, 1.25}, {"вот", 1.25, 1.3}, {"это", 1.3, 1.35}, {"важно", 1.35, 1.4}},
         {{0.0, "Собеседник", "so the plan"},
          {1.2, "Вы", "ну вот это важно"},
          {1.5, "Собеседник", "for today is simple"}}},
        {"punctuation is a distorted echo",
         {{"...", 1.2, 1.3}},
         {{0.0, "Собеседник", "so the plan for today is simple"}}},
        {"a word like a near far word is its echo",
         {{"plam", 1.2, 1.3}},
         {{0.0, "Собеседник", "so the plan for today is simple"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(linesOf(c.own, far), c.lines) << c.name;
    }
    // The log adds up over the whole loop: one line from the punctuation case and one from "plam",
    // which differs from "plan" by a single letter.
    EXPECT_EQ(
        logCount(
            "meeting: 1 fragments judged a distorted echo (similar to the other side's words close in time) "
            "and not shown"),
        2);
}

// The far words "one" and "two" are split by a gap of exactly 2 s, from 0.4 to 2.4. In the second
// part four words meet three names, so "d" has none and falls back to the far label.
TEST_F(MeetingSpeakerLinesTest, UtterancesBreakAtPausesAndChangesOfVoice) {
    // A pause of 2 s splits a speaker's words; an equal start puts the person first.
    EXPECT_THAT(linesOf({{"да", 0.0, 0.3}}, {{"one", 0.0, 0.4}, {"two", 2.4, 2.8}}),
                ElementsAre(SpeakerLine{0.0, "Вы", "да"}, SpeakerLine{0.0, "Собеседник", "one"},
                            SpeakerLine{2.4, "Собеседник", "two"}));
    // Named voices: a line per change of name, even without a pause; a missing name is the far label.
    EXPECT_THAT(linesOf({}, spokenWords({"a", "b", "c", "d"}, 0.0),
                        std::vector<std::string>{"Голос 1", "Голос 2", "Голос 2"}),
                ElementsAre(SpeakerLine{0.0, "Голос 1", "a"}, SpeakerLine{0.5, "Голос 2", "b c"},
                            SpeakerLine{1.5, "Собеседник", "d"}));
}

TEST_F(MeetingSpeakerLinesTest, LongTurnsInOtherLanguagesAreCountedAsUnpolished) {
    (void)linesOf({}, spokenWords({"this", "turn", "is", "long", "enough"}, 0.0));
    (void)linesOf({}, spokenWords({"twenty", "chars", "exactly"}, 0.0)); // 20 characters count
    (void)linesOf({}, spokenWords({"nineteen", "characters"}, 0.0));     // 19 do not
    (void)linesOf({}, spokenWords({"short", "one"}, 0.0));
    // The tally is made per call, so two calls with one long turn each log "latin: 1" twice rather
    // than "latin: 2" once.
    EXPECT_EQ(
        logCount("meeting/polish: left untouched by utterance language - latin: 1 (the corrector is Russian, "
                 "other languages are not polished)"),
        2);
    // Counting by prefix also shows that the two short turns logged no such line, whatever its
    // tally.
    EXPECT_EQ(logLinesStarting("meeting/polish: left untouched").size(), 2u);
}

} // namespace
} // namespace marlet
