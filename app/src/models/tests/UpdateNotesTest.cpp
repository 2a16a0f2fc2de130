/*
 * Tests how release notes in HTML or Markdown become a few short plain lines. plainText picks the
 * lines, preferring list items to paragraphs and stopping at the next heading; displayLines limits
 * how many there are, and shortened cuts a long one.
 */
#include "models/UpdateNotes.hpp"

#include "tests/support/PlatformTest.hpp"

namespace marlet {
namespace {

using UpdateNotesTest = testing::PlatformTest;
using Lines = std::vector<std::string>;

TEST_F(UpdateNotesTest, HtmlNotesKeepListItemsUpToTheNextHeading) {
    std::string html = "<h2>What's new</h2><ul><li>Faster start</li><li>Fixes &amp; polish</li></ul>"
                       "<!-- hidden\nnote --><h2>Known issues</h2><p>None</p>";
    EXPECT_EQ(UpdateNotes::plainText(html, "html"), (Lines{"Faster start", "Fixes & polish"}));
    // Without a stated format, the HTML is recognised from the text itself.
    EXPECT_EQ(UpdateNotes::plainText(html, std::nullopt), (Lines{"Faster start", "Fixes & polish"}));
    EXPECT_EQ(UpdateNotes::plainText(html, "markdown").size(), 1u); // tags stay: one raw line
}

TEST_F(UpdateNotesTest, MarkdownListItemsWinOverParagraphs) {
    EXPECT_EQ(
        UpdateNotes::plainText("Intro line\n- [Dictation](https://x) is **faster**\n* `Fix`\r\n", "markdown"),
        (Lines{"Dictation is faster", "Fix"}));
    // The first heading is skipped and the second ends the section, so "Third" is left out.
    EXPECT_EQ(UpdateNotes::plainText("# Title\nFirst\n\nSecond\n# Next\nThird", "markdown"),
              (Lines{"First", "Second"}));
    // Decoding &amp; first leaves &lt;, which is then decoded too.
    EXPECT_EQ(UpdateNotes::stripHTML("&amp;lt;"), "<");
    EXPECT_EQ(UpdateNotes::plainText("   - one \n\t- two", "markdown"), (Lines{"one", "two"}))
        << "blanks around a line are not part of it";
    // Every line break of Unicode ends a line.
    EXPECT_EQ(UpdateNotes::plainText("- a\v- b\f- c\u0085- d\u2028- e\u2029- f\r- g", "markdown"),
              (Lines{"a", "b", "c", "d", "e", "f", "g"}));
}

TEST_F(UpdateNotesTest, DisplayLinesAreFewAndShort) {
    std::string notes;
    for (int i = 1; i <= 6; ++i) {
        notes += "- item " + std::to_string(i) + "\n";
    }
    EXPECT_EQ(UpdateNotes::displayLines(notes, "markdown").size(), 4u);
    // With no space to cut at, the line is cut at exactly 160 characters.
    EXPECT_EQ(UpdateNotes::shortened(std::string(200, 'a')), std::string(160, 'a') + "…");
    // The cut drops the punctuation it ends on.
    for (std::string mark : {",", ";", ":", "."}) {
        std::string sentence;
        while (sentence.size() < 170) {
            // Each piece is 7 characters, so 22 of them make 154 and a cut at 160 falls right
            // after the mark.
            sentence += "words" + mark + " ";
        }
        EXPECT_TRUE(UpdateNotes::shortened(sentence).ends_with("words…")) << mark;
    }
    EXPECT_EQ(UpdateNotes::shortened("short line."), "short line.");
}

} // namespace
} // namespace marlet
