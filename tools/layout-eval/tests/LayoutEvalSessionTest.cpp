#include "tools/layout-eval/LayoutEvalSession.hpp"

#include "layout/LayoutWordExclusionOutcome.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/ChildProgram.hpp"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

namespace marlet::tools {
namespace {

using platform::InputSources;
using Kind = LayoutWordExclusionOutcome::Kind;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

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
    EXPECT_EQ(switcher.words().learnManualWordException("Ghbdtnrb").kind, Kind::added);
    EXPECT_EQ(switcher.words().learnManualWordException("ghbdtn").kind, Kind::twinIsAWord);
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

// An unknown source is named, never the source of the line before it; what the output repeats of
// the input has its control characters escaped.
TEST_F(LayoutEvalSessionTest, UnknownSourcesAreNamedAndControlsEscaped) {
    const std::string_view lines[][2] = {
        {"ghbdtn\tcom.apple.keylayout.Klingon", "keep\tghbdtn\tunknown-source"},
        {std::string_view("ghbdtn\tcom.apple.keylayout.US\0", 30), "keep\tghbdtn\tunknown-source"},
        {std::string_view("ghbdtn\t\0", 8), "keep\tghbdtn\tunknown-source"},
        {"\x1b[2Jghbdtn\r\tcom.apple.keylayout.Klingon", "keep\t\\x1b[2Jghbdtn\\x0d\tunknown-source"},
        {"\x1b]0;title\x07", "keep\t\\x1b]0;title\\x07\tno-source"},
    };
    for (const auto& [input, expected] : lines) {
        ASSERT_EQ(session.judgeLine("ghbdtn\tcom.apple.keylayout.US"), "convert\tпривет\tknown-target");
        EXPECT_EQ(session.judgeLine(input), expected) << input;
    }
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

TEST_F(LayoutEvalSessionTest, TheSummaryLeavesOutAndNamesWhatIsNoTableRow) {
    std::istringstream table("ghbdtn\tcom.apple.keylayout.US\tconvert\tпривет\tru-on-us\tcommon\t6\n"
                             "ghbdtn\tcom.apple.keylayout.US\tconvert\n"
                             "ghbdtn\tcom.apple.keylayout.Klingon\tconvert\tпривет\tru-on-us\tcommon\t6\n"
                             "ghbdtn\tcom.apple.keylayout.US\tconvert\tпривет\tru\x1b[2J\tcommon\t6\n"
                             "ghbdtn\tcom.apple.keylayout.US\tconvert\tпривет\tru-on-us\tsome\t6\n"
                             "ghbdtn\tcom.apple.keylayout.US\tconvert\tпривет\tru-on-us\tcommon\t6\t6\n"
                             "привет\tcom.apple.keylayout.Russian\tkeep\tпривет\tru\trare\t6\n");
    LayoutEvalSession::Summary summary = session.summarize(table);
    EXPECT_THAT(summary.malformed,
                ElementsAre("line 2: not a table row: ghbdtn\\x09com.apple.keylayout.US\\x09convert",
                            "line 3: unknown source: ghbdtn\\x09com.apple.keylayout.Klingon\\x09convert"
                            "\\x09привет\\x09ru-on-us\\x09common\\x096",
                            "line 4: not a table row: ghbdtn\\x09com.apple.keylayout.US\\x09convert"
                            "\\x09привет\\x09ru\\x1b[2J\\x09common\\x096",
                            "line 5: not a table row: ghbdtn\\x09com.apple.keylayout.US\\x09convert"
                            "\\x09привет\\x09ru-on-us\\x09some\\x096",
                            "line 6: not a table row: ghbdtn\\x09com.apple.keylayout.US\\x09convert"
                            "\\x09привет\\x09ru-on-us\\x09common\\x096\\x096"));
    EXPECT_THAT(summary.text, HasSubstr("wrong-layout words of 3+ letters converted: 1 of 1 (100.00%)"));
    EXPECT_THAT(summary.text, HasSubstr("right-layout words converted (false conversions): 0 of 1 (0.00%)"));
    EXPECT_THAT(summary.text, EndsWith("\nlines left out: 5\n"));
}

// The developer command succeeds on a table of rows, and fails on lines that are none, naming them.
TEST_F(LayoutEvalSessionTest, TheSummaryCommandFailsOnLinesThatAreNoRows) {
    const std::string row = "ghbdtn\tcom.apple.keylayout.US\tconvert\tпривет\tru-on-us\tcommon\t6\n";
    struct Run {
        std::string table;
        int status;
        std::string errors;
    };
    const Run runs[] = {
        {row, 0, ""},
        {row + "nonsense\n", 1, "layout-eval: line 2: not a table row: nonsense\n"},
    };
    platform::Environment::Variables environment{{"HOME", home().string()}, {"TMPDIR", home().string()}};
    for (std::size_t i = 0; i < std::size(runs); ++i) {
        std::filesystem::path table = home() / ("heldout-" + std::to_string(i) + ".tsv");
        std::ofstream(table) << runs[i].table;
        marlet::testing::ChildProgram command(
            "/bin/sh", {"-c", "exec \"$0\" --summary < \"$1\"", LAYOUT_EVAL_PATH, table.string()},
            environment, home() / ("command-" + std::to_string(i)));
        EXPECT_EQ(command.waitForExit(), (platform::Process::Termination{
                                             platform::Process::Termination::Reason::exit, runs[i].status}));
        EXPECT_EQ(command.standardError(), runs[i].errors);
        EXPECT_THAT(command.standardOutput(), HasSubstr("converted: 1 of 1 (100.00%)"));
    }
}

} // namespace
} // namespace marlet::tools
