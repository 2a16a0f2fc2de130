/*
 * Tests the backtrack, filler and normalization stages one at a time, each on raw text rather than
 * on another stage's output. Expected strings can therefore look unfinished, with a lower-case
 * start or a trailing space, since tidying up is left to normalization. Besides the text, the
 * tests check the trace, which must stay empty when a stage changes nothing.
 */
#include "dictation/cleanup/SmartCleanupBacktrackProcessor.hpp"
#include "dictation/cleanup/SmartCleanupFillerProcessor.hpp"
#include "dictation/cleanup/SmartCleanupNormalizationProcessor.hpp"
#include "dictation/cleanup/tests/SmartCleanupFixture.hpp"

namespace marlet::testing {
namespace {

using Stage = SmartCleanupStage;

struct Rewrite {
    std::string input;
    std::string expected;
};

class SmartCleanupStagesTest : public SmartCleanupTest {};

TEST_F(SmartCleanupStagesTest, BacktrackReplacesTailsAndDropsClauses) {
    // A tail correction replaces as many words as it contains: "for Tuesday evening" has three, so
    // "table for Monday" goes and "Book a" remains. "Scratch that" instead drops everything back
    // to the start of the sentence, which is why "Hi." survives.
    const Rewrite cases[] = {
        {"I'll be there at five, actually six.", "I'll be there at six."},
        {"Book a table for Monday, I mean, for Tuesday evening.", "Book a for Tuesday evening."},
        {"Send it to the client, scratch that, to the office.", "to the office."},
        {"Hi. Send it to the client, scratch that, to the office.", "Hi. to the office."},
        {"Встретимся в пять, нет, лучше в шесть.", "Встретимся в шесть."},
        {"Meet at five, Actually six", "Meet at six"},
        {"Meet at five, actually six. Then lunch at one, actually two.", "Meet at six. Then lunch at two."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(SmartCleanupBacktrackProcessor{}, c.input).text, c.expected) << c.input;
    }
    auto traced1 = run(SmartCleanupBacktrackProcessor{}, "I'll be there at five, actually six.").trace;
    EXPECT_EQ(traced1, (std::vector{traced(Stage::backtrack, "en.backtrack.tail", "en")}));
}

TEST_F(SmartCleanupStagesTest, BacktrackLeavesUnsafeOrEmptyCorrectionsAlone) {
    // Nothing is replaced when the correction is empty, opens with a connective such as "because"
    // or "если", has no words before it in its sentence, or runs to thirteen words.
    const std::string unchanged[] = {
        "Meet at five, actually",
        "Meet at five, actually.",
        "Meet at five, actually because it is late",
        "Приходи в пять, нет, если успеешь",
        ", actually six",
        "Done. , actually six",
        "Meet at five, actually one two three four five six seven eight nine ten eleven twelve thirteen",
    };
    for (const auto& text : unchanged) {
        auto outcome = run(SmartCleanupBacktrackProcessor{}, text);
        EXPECT_EQ(outcome.text, text);
        EXPECT_TRUE(outcome.trace.empty()) << text;
    }
}

TEST_F(SmartCleanupStagesTest, BacktrackTriesOnlyTheLastMarkerOfARuleAndStopsAfterEightPasses) {
    // The last marker cannot be applied, so the earlier one is not tried either.
    EXPECT_EQ(run(SmartCleanupBacktrackProcessor{}, "a b, actually c d, actually").text,
              "a b, actually c d, actually");
    // Each pass resolves the last marker, so w9 first replaces w8, then w7, and so on. Eight
    // passes use up w8 to w1, and the ninth marker remains.
    std::string nine = "w0";
    for (int i = 1; i <= 9; ++i) {
        nine += ", actually w" + std::to_string(i);
    }
    auto outcome = run(SmartCleanupBacktrackProcessor{}, nine);
    EXPECT_EQ(outcome.text, "w0, actually w9");
    EXPECT_EQ(outcome.trace.size(), 8u);
}

TEST_F(SmartCleanupStagesTest, FillersGoWithThePunctuationAfterThem) {
    // The comma after a filler goes with it, but a line break stays. The space left after "fine"
    // is not trimmed by this stage.
    const Rewrite cases[] = {
        {"Um, so we start", "so we start"},     {"I said, uhh, fine", "I said, fine"},
        {"Well, um, I think", "Well, I think"}, {"UM ok Erm fine ummm ermm", "ok fine "},
        {"Ну, э-э, давай", "Ну, давай"},        {"line one um\nline two", "line one \nline two"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(SmartCleanupFillerProcessor{}, c.input).text, c.expected) << c.input;
    }
    // Fillers inside longer words, hyphenated forms, file names or handles are kept, and so is one
    // directly before a closing period.
    for (std::string kept :
         {"umbrella", "term", "uh-huh", "um.txt", "@um", "me@um", "I think, um.", "эмоции"}) {
        EXPECT_EQ(run(SmartCleanupFillerProcessor{}, kept).text, kept);
    }
    // Three removals by one rule give a single trace entry, unlike backtracking, which adds one
    // per pass.
    auto outcome = run(SmartCleanupFillerProcessor{}, "um a, uh b, erm c");
    EXPECT_EQ(outcome.trace, (std::vector{traced(Stage::fillers, "en.filler.hesitation", "en")}));
}

TEST_F(SmartCleanupStagesTest, NormalizationTidiesSpacingAndRestoresTheLeadingCapital) {
    struct Case {
        std::string input;
        std::string original;
        std::string expected;
    };
    // The original matters only for the first letter: "so we start" is capitalised because "Um, so
    // we start" was, while "hello" stays lower case. Runs of commas shrink to one even across a
    // line break, and four line breaks shrink to two, so at most one blank line is left.
    const Case cases[] = {
        {"Hello , world", "", "Hello, world"},
        {"a  \tb", "", "a b"},
        {"a \n b", "", "a\nb"},
        {"a\n\n\n\nb", "", "a\n\nb"},
        {"a\n\nb", "", "a\n\nb"},
        {"yes,, , no", "", "yes, no"},
        {"a,\n,b", "", "a, b"},
        {" hello ", "Hello", "Hello"},
        {" hello ", "hello", "hello"},
        {"so we start", "Um, so we start", "So we start"},
        {"12 , 3", "", "12, 3"},
        {"end,,", "", "end,"},
    };
    for (const auto& c : cases) {
        auto outcome = run(SmartCleanupNormalizationProcessor{}, c.input, SmartCleanupMode::clean,
                           SmartCleanupProfileRegistry::all(), {}, c.original);
        EXPECT_EQ(outcome.text, c.expected) << c.input;
    }
    EXPECT_TRUE(run(SmartCleanupNormalizationProcessor{}, "Already normal.").trace.empty());
    // The spacing is already right here, so restoring the capital alone must be enough to leave a
    // trace. The entry has no language because the rule is common to all profiles.
    auto capitalOnly = run(SmartCleanupNormalizationProcessor{}, "so we start", SmartCleanupMode::clean,
                           SmartCleanupProfileRegistry::all(), {}, "Um, so we start");
    EXPECT_EQ(capitalOnly.trace,
              (std::vector<SmartCleanupTrace>{{Stage::normalization, {"common.normalization"}, {}}}));
}

} // namespace
} // namespace marlet::testing
