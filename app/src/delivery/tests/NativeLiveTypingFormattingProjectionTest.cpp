/*
 * Exercises the mapping from a text stream with line breaks to the text that is typed when runs of
 * breaks are refused. project() replaces runs by spaces, takes back capitals and returns the
 * stream offset behind each result character. refuseLineBreaks() adds a run to the caller's list,
 * judged by the text written so far, and streamOffset() turns written text back into a position in
 * the stream. They work on the same stream, capitals and runs, with offsets counted in characters,
 * not bytes.
 */
#include "delivery/NativeLiveTypingFormattingProjection.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Projection = NativeLiveTypingFormattingProjection;
using Refused = Projection::RefusedRun;
using Map = std::vector<std::size_t>;

// A run holds its start, its exclusive end and the text expected ahead of it; a capital holds its
// offset, its length and the original spelling. In "Hello.\n\nWorld" the run 6 to 8 becomes one
// space mapped to 6 and the w maps to 8, so offset 7 has no entry. The capital is undone after two
// refused breaks but not after one, and not when a word stands between. Runs that overlap, cover a
// letter, pass the end or expect other text give back the unchanged stream, an identity map and
// false.
TEST(NativeLiveTypingFormattingProjectionTest, RefusedRunsBecomeOneSpaceAndUndoTheCapitalsTheyCaused) {
    struct Case {
        const char* name;
        std::string stream;
        std::vector<ParagraphCapital> capitals;
        std::vector<Refused> runs;
        Projection::Result result;
    };
    const Case cases[] = {
        {"no runs keep breaks and capitals",
         "Hi.\n\nYes",
         {{5, 1, "y"}},
         {},
         {"Hi.\n\nYes", {0, 1, 2, 3, 4, 5, 6, 7}, true}},
        {"a paragraph break",
         "Hello.\n\nWorld",
         {{8, 1, "w"}},
         {{6, 8, "Hello."}},
         {"Hello. world", {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}, true}},
        {"spaces and a guillemet between break and capital",
         "Hello. \n\n  «World»",
         {{12, 1, "w"}},
         {{7, 9, "Hello. "}},
         {"Hello. «world»", {0, 1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16, 17}, true}},
        {"a single line feed keeps the capital",
         "Hello.\nWorld",
         {{7, 1, "w"}},
         {{6, 7, "Hello."}},
         {"Hello. World", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, true}},
        {"a word between break and capital",
         "A.\n\nso World",
         {{7, 1, "w"}},
         {{2, 4, "A."}},
         {"A. so World", {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11}, true}},
        {"a capital that no longer spells the uppercase",
         "A.\n\nworld",
         {{4, 1, "w"}},
         {{2, 4, "A."}},
         {"A. world", {0, 1, 2, 4, 5, 6, 7, 8}, true}},
        {"an uppercase form of two characters",
         "A.\n\nSSe",
         {{4, 2, "ß"}},
         {{2, 4, "A."}},
         {"A. ße", {0, 1, 2, 4, 6}, true}},
        {"a carriage return and line feed are one character",
         "A.\r\n\r\nB",
         {{4, 1, "b"}},
         {{2, 4, "A."}},
         {"A. b", {0, 1, 2, 4}, true}},
        {"a break at the start adds no space",
         "\n\nWorld",
         {{2, 1, "w"}},
         {{0, 2, ""}},
         {"world", {2, 3, 4, 5, 6}, true}},
        {"a revised prefix",
         "Hello.\n\nWorld",
         {{8, 1, "w"}},
         {{6, 8, "Hallo."}},
         {"Hello.\n\nWorld", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, false}},
        {"overlapping runs",
         "A\n\n\nB",
         {},
         {{1, 3, "A"}, {2, 4, "A\n"}},
         {"A\n\n\nB", {0, 1, 2, 3, 4}, false}},
        {"a run over a letter", "A\nB", {}, {{1, 3, "A"}}, {"A\nB", {0, 1, 2}, false}},
        {"a run past the end", "A\n", {}, {{1, 3, "A"}}, {"A\n", {0, 1}, false}},
        {"an empty stream", "", {}, {}, {"", {}, true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Projection::project(c.stream, c.capitals, c.runs), c.result) << c.name;
        EXPECT_EQ(Projection::projectedText(c.stream, c.capitals, c.runs), c.result.text) << c.name;
    }
}

TEST(NativeLiveTypingFormattingProjectionTest, ARunIsRefusedOnlyWhereTheNextCharacterToTypeIsALineBreak) {
    std::vector<Refused> runs;
    EXPECT_EQ(Projection::refuseLineBreaks("Hello world", "Hello", {}, runs), std::nullopt);
    EXPECT_TRUE(runs.empty());

    // The written text ends at offset 4, where a break comes next, so the run 4 to 7 is added and
    // the new projection is returned.
    EXPECT_EQ(Projection::refuseLineBreaks("One.\n\n\nTwo", "One.", {{7, 1, "t"}}, runs), "One. two");
    EXPECT_EQ(runs, (std::vector<Refused>{{4, 7, "One."}})) << "one run over all three";
    EXPECT_EQ(Projection::refuseLineBreaks("One.\n\n\nTwo", "One.", {{7, 1, "t"}}, runs), std::nullopt)
        << "the next character is the space that stands for the run";
    // The eight written characters reach stream offset 10, where another break follows. "Three"
    // keeps its capital because none is listed for it.
    EXPECT_EQ(Projection::refuseLineBreaks("One.\n\n\nTwo\nThree", "One. two", {{7, 1, "t"}}, runs),
              "One. two Three");
    EXPECT_EQ(runs.size(), 2u);

    std::vector<Refused> none;
    EXPECT_EQ(Projection::refuseLineBreaks("Hi\n", "Hi there", {}, none), std::nullopt) << "not written so";
    EXPECT_EQ(Projection::refuseLineBreaks("Hi\n", "Hi\n", {}, none), std::nullopt) << "all written";
    // The listed run expects "Ho" while the stream starts with "Hi", so the list no longer fits
    // and is not extended.
    std::vector<Refused> stale{{2, 3, "Ho"}};
    EXPECT_EQ(Projection::refuseLineBreaks("Hi\nyou", "Hi", {}, stale), std::nullopt) << "not valid";
    EXPECT_EQ(stale.size(), 1u);
}

TEST(NativeLiveTypingFormattingProjectionTest, TheStreamOffsetIsWhereTheNextCharacterComesFrom) {
    const std::vector<Refused> runs{{6, 8, "Hello."}};
    const std::vector<ParagraphCapital> capitals{{8, 1, "w"}};
    EXPECT_EQ(Projection::streamOffset("Hello.", "Hello.\n\nWorld", capitals, runs), 6u);
    // Once the space is written the whole run is used up, so the offset jumps from 6 to 8.
    EXPECT_EQ(Projection::streamOffset("Hello. ", "Hello.\n\nWorld", capitals, runs), 8u);
    EXPECT_EQ(Projection::streamOffset("Hello. world", "Hello.\n\nWorld", capitals, runs), 13u);
    // The projection has a small w here, so a written capital does not match it and yields no
    // offset.
    EXPECT_EQ(Projection::streamOffset("Hello. World", "Hello.\n\nWorld", capitals, runs), std::nullopt);
    EXPECT_EQ(Projection::streamOffset("", "", {}, {}), 0u);
}

} // namespace
} // namespace marlet
