#include "tools/layout-eval/LayoutEvalSession.hpp"

#include "layout/LayoutWordExclusionOutcome.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet::tools {
namespace {

using platform::InputSources;
using Kind = LayoutWordExclusionOutcome::Kind;

// The switcher with the shipped models, as the developer command runs it.
class LayoutEvalSessionTest : public testing::AppTest {
protected:
    LayoutEvalSession session{std::filesystem::path(MARLET_SOURCE_DIR) / "layout/models"};

    std::string judge(std::string_view typed, std::string_view source) {
        return LayoutEvalSession::line(session.judge(typed, source));
    }
};

struct Case {
    std::string_view typed;
    std::string_view source;
    std::string_view expected;
};

TEST_F(LayoutEvalSessionTest, WordsTypedOnEitherLayoutWithTheirReasons) {
    const Case cases[] = {
        // Wrong-layout words, and tech words typed on the Russian layout.
        {"ghbdtn", InputSources::usID, "convert\tпривет\tknown-target"},
        {"руддщ", InputSources::russianID, "convert\thello\tmargin"},
        {"Ghbdtn,", InputSources::usID, "convert\tПривет,\tknown-target"},
        {"пше", InputSources::russianID, "convert\tgit\tknown-target"},
        // Right-layout words and tech words stay.
        {"привет", InputSources::russianID, "keep\tпривет\town-language"},
        {"hello", InputSources::usID, "keep\thello\town-language"},
        {"json", InputSources::russianID, "keep\tjson\tknown-core"},
        {"git", InputSources::usID, "keep\tgit\tknown-core"},
        // A Russian typo in Russian text is not an English word typed on the Russian layout.
        {"как дела у тебя ешт", InputSources::russianID, "keep\tешт\tkeep·typing-context"},
        // Below the margin, but the reading is a word (R15).
        {"удусе", InputSources::russianID, "convert\telect\tR15"},
        // The Russian twin is far more frequent than the English word (R17).
        {"hello ult", InputSources::usID, "convert\tгде\tR17"},
        // A leading sign that is a Russian letter (R34).
        {".ne", InputSources::usID, "convert\tюту\tR34"},
        // An all-capitals abbreviation below the gate in Russian context (R39).
        {"привет ШИЬ", InputSources::russianID, "convert\tIBM\tR39"},
        // A letter on a punctuation key, a frequent short word in Russian context (R52).
        {"привет ,s", InputSources::usID, "convert\tбы\tR52"},
        // A Russian reading that no dictionary knows (R66).
        {"ghtdtlvbn", InputSources::usID, "keep\tghtdtlvbn\tkeep·not-a-russian-word"},
        // No letters to judge.
        {"", InputSources::usID, "keep\t\tempty"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(judge(c.typed, c.source), c.expected) << c.typed;
    }
}

TEST_F(LayoutEvalSessionTest, ExcludedWordsAreKept) {
    LayoutSwitcher& switcher = session.switcher();
    ASSERT_EQ(judge("ghbdtnrb", InputSources::usID), "convert\tприветки\tmargin");
    // Added to the list; a word whose twin is a word goes to the personal dictionary instead.
    EXPECT_EQ(switcher.learnManualWordException("Ghbdtnrb").kind, Kind::added);
    EXPECT_EQ(switcher.learnManualWordException("ghbdtn").kind, Kind::twinIsAWord);
    EXPECT_EQ(judge("ghbdtnrb", InputSources::usID), "keep\tghbdtnrb\tknown-core");
    EXPECT_EQ(judge("ghbdtn", InputSources::usID), "keep\tghbdtn\tknown-core");
    // Forgotten, it converts again.
    EXPECT_TRUE(switcher.removeWordException("ghbdtnrb"));
    EXPECT_EQ(judge("ghbdtnrb", InputSources::usID), "convert\tприветки\tmargin");
}

TEST_F(LayoutEvalSessionTest, InputLinesWithoutASourceAreKept) {
    EXPECT_EQ(session.judgeLine("ghbdtn"), "keep\tghbdtn\tno-source");
    EXPECT_EQ(session.judgeLine("ghbdtn\tcom.apple.keylayout.US\tconvert"), "convert\tпривет\tknown-target");
}

// The near-miss search of a token grows with the square of its length: past 64 characters (twice
// the longest word of the models) a token is kept without a judgement.
TEST_F(LayoutEvalSessionTest, TokensPastSixtyFourCharactersAreKeptAtOnce) {
    std::string token;
    while (token.size() < 100 * 1024) {
        token += "ghtdtlvbn";
    }
    LayoutEvalSession::Result kept = session.judge(token, InputSources::usID);
    EXPECT_FALSE(kept.converted);
    EXPECT_EQ(kept.reason, "too-long");
    std::string longest = token.substr(0, 64);
    EXPECT_EQ(judge(longest, InputSources::usID), "keep\t" + longest + "\tkeep·not-a-russian-word");
    EXPECT_EQ(judge(longest + "g", InputSources::usID), "keep\t" + longest + "g\ttoo-long");
}

} // namespace
} // namespace marlet::tools
