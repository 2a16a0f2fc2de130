/*
 * Checks how a channel is split into windows and how the recognised words are put back together.
 * The tests follow that order: slots and fixed first, then reading words from JSON and their
 * comparison keys, then one seam at a time, and last a whole stitch over several windows. Most
 * word lists come from spoken, whose regular timing lets the expected cut points be worked out by
 * hand.
 */
#include "meetings/windows/MeetingStitch.hpp"

#include "meetings/windows/MeetingWindow.hpp"

#include <gmock/gmock.h>
#include <sstream>

namespace marlet {
namespace {

using MeetingWindow::Slot;
using ::testing::ElementsAre;

// Words of the given texts, one second each, from `start` on.
std::vector<MeetingWord> spoken(const std::string& text, double start) {
    std::vector<MeetingWord> words;
    std::istringstream in(text);
    for (std::string word; in >> word; start += 1) {
        // A word lasts 0.8 s and the next starts 1 s after it, so no two words in a list overlap.
        words.push_back(MeetingWord{word, start, start + 0.8, 0.9});
    }
    return words;
}

std::string texts(const std::vector<MeetingWord>& words) {
    std::string joined;
    for (const auto& word : words) {
        joined += (joined.empty() ? "" : " ") + word.text;
    }
    return joined;
}

// For 0 to 114 the starts are 0, 53 and 106; the second window ends at 113, one second short, so a
// third is needed. A region of exactly 60 stays whole, and the empty and reversed ones give no
// slot.
TEST(MeetingWindowSlots, LongRegionsSplitIntoOverlappingWindows) {
    struct Case {
        std::vector<MeetingSpeech::Region> regions;
        std::vector<Slot> slots;
    } cases[] = {
        {{{0, 0}, {5, 4}}, {}},
        {{{10, 70}}, {{10, 70, false}}},
        {{{0, 60.5}}, {{0, 60, false}, {53, 60.5, true}}},
        {{{0, 114}}, {{0, 60, false}, {53, 113, true}, {106, 114, true}}},
        {{{0, 130}}, {{0, 60, false}, {53, 113, true}, {106, 130, true}}},
        {{{0, 10}, {20, 30}}, {{0, 10, false}, {20, 30, false}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeetingWindow::slots(c.regions, 60, 53), c.slots);
    }
    // A step of zero leaves the first window alone, though it covers just 60 of the 100 seconds.
    EXPECT_EQ(MeetingWindow::slots({{0, 100}}, 60, 0), (std::vector<Slot>{{0, 60, false}}))
        << "no endless split";
}

// At 113 the second window ends exactly at the duration and is the last; at 114 a third one of 8
// seconds follows. A zero duration, maximum or step gives no windows.
TEST(MeetingWindowFixed, WindowsCoverTheDuration) {
    using Windows = std::vector<std::pair<double, double>>;
    EXPECT_EQ(MeetingWindow::fixed(60, 60, 53), (Windows{{0, 60}}));
    EXPECT_EQ(MeetingWindow::fixed(61, 60, 53), (Windows{{0, 60}, {53, 61}}));
    EXPECT_EQ(MeetingWindow::fixed(113, 60, 53), (Windows{{0, 60}, {53, 113}}));
    EXPECT_EQ(MeetingWindow::fixed(114, 60, 53), (Windows{{0, 60}, {53, 113}, {106, 114}}));
    EXPECT_TRUE(MeetingWindow::fixed(0, 60, 53).empty());
    EXPECT_TRUE(MeetingWindow::fixed(100, 60, 0).empty());
    EXPECT_TRUE(MeetingWindow::fixed(100, 0, 53).empty());
}

// Times in the answers are relative to the window, and the offset of 10 moves them: "Hel" and "lo"
// become one word from 11 to 11.5 with the lower probability, 0.6. A start given as a string
// counts as missing and falls back to 0, so "y" lands at 10.
TEST(MeetingStitchWords, PiecesWithoutALeadingSpaceJoinTheWordBefore) {
    struct Case {
        std::string name;
        std::string json;
        std::vector<MeetingWord> words;
    } cases[] = {
        {"Hel·lo·world",
         R"({"segments": [{"words": [{"word": " Hel", "start": 1, "end": 1.2, "probability": 0.9},
                                     {"word": "lo", "start": 1.2, "end": 1.5, "probability": 0.6},
                                     {"word": " world", "start": 1.6, "end": 2, "probability": 0.8}]}]})",
         {{"Hello", 11, 11.5, 0.6}, {"world", 11.6, 12, 0.8}}},
        {"a first piece without a space, glued across segments",
         R"({"segments": [{"words": [{"word": "a", "start": 0, "end": 1}]},
                          {"words": [{"word": "b", "start": 1, "end": 2, "probability": 0.5}]}]})",
         {{"ab", 10, 12, -1}}},
        {"a missing probability keeps the word's",
         R"({"segments": [{"words": [{"word": " x", "start": 0, "end": 1, "probability": 0.9},
                                     {"word": "y", "start": 1, "end": 2}]}]})",
         {{"xy", 10, 12, 0.9}}},
        {"white space only is skipped",
         R"({"segments": [{"words": [{"word": " x", "start": 0, "end": 1}, {"word": "  "},
                                     {"word": 5}, {"word": " y", "start": "1"}]}]})",
         {{"x", 10, 11, -1}, {"y", 10, 10, -1}}},
        {"a segment without words", R"({"segments": [{"text": "x"}, {"words": [1]}]})", {}},
        {"not JSON", "nope", {}},
        {"a list", "[]", {}},
        {"no segments", "{}", {}},
        {"segments that are not objects", R"({"segments": [1]})", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeetingStitch::wordsFromAnswer(c.json, 10), c.words) << c.name;
    }
}

// A lone dash or ellipsis reduces to the empty key, while the digit in "Mp3!" survives.
TEST(MeetingStitchWords, NormalisedKeysIgnoreCaseYoAndPunctuation) {
    EXPECT_EQ((MeetingWord{"Ёлка"}).normalized(), (MeetingWord{"елка,"}).normalized());
    EXPECT_EQ((MeetingWord{"Ёлка"}).normalized(), "елка");
    EXPECT_EQ((MeetingWord{"—"}).normalized(), "");
    EXPECT_EQ((MeetingWord{"…"}).normalized(), "");
    EXPECT_EQ((MeetingWord{"Mp3!"}).normalized(), "mp3");
    EXPECT_EQ(element(std::vector<int>{1, 2}, 1), 2);
    EXPECT_EQ(element(std::vector<int>{1, 2}, 2), std::nullopt);
}

TEST(MeetingStitchSeams, AnAgreementJoinsTheWindowsElseTheMidpointDoes) {
    // Left window 0-60, right window 53-113; "meet on monday" lies in the overlap.
    auto left = spoken("we will meet on monday", 51);
    auto right = spoken("meet on monday at ten", 52.5);
    // "will" ends at 52.8, before the overlap, so the comparison starts at "meet". Three words
    // agree; "we will" stays from the left and the rest comes from the right.
    auto [joined, seam] = MeetingStitch::seam(left, right, 0, 53, 60);
    EXPECT_EQ(texts(joined), "we will meet on monday at ten");
    EXPECT_EQ(joined[2].start, 52.5) << "the agreed words come from the right window";
    EXPECT_EQ(seam, (MeetingSeam{0, 52.5, 3, true}));

    // Only "c" agrees, which is below the minimum of two, so the cut falls at (53 + 60) / 2 =
    // 56.5. The left "c" starts at 56 and stays, the right one also starts at 56 and goes, so it
    // appears once.
    auto one = MeetingStitch::seam(spoken("a b c", 54), spoken("c d e", 56), 4, 53, 60);
    EXPECT_EQ(one.second, (MeetingSeam{4, 56.5, 0, false})) << "one word is no agreement";
    EXPECT_EQ(texts(one.first), "a b c d e");

    // With one side empty there is nothing to compare: the seam lies at the overlap's end when the
    // right is missing and at its start when the left is.
    auto fromLeftOnly = MeetingStitch::seam(spoken("a b", 54), {}, 1, 53, 60);
    EXPECT_EQ(fromLeftOnly.second, (MeetingSeam{1, 60, 0, false}));
    auto fromRightOnly = MeetingStitch::seam({}, spoken("a b", 54), 1, 53, 60);
    EXPECT_EQ(fromRightOnly.second, (MeetingSeam{1, 53, 0, false}));
    EXPECT_EQ(texts(fromRightOnly.first), "a b");
}

// "a b" occurs twice on the left. Joining at the first occurrence drops the left's "y a b" and
// leaves "x" before the right window's words.
TEST(MeetingStitchSeams, TheFirstOfEqualAgreementsWins) {
    auto left = spoken("x a b y a b", 53);
    auto right = spoken("a b z", 53);
    auto [joined, seam] = MeetingStitch::seam(left, right, 0, 53, 60);
    EXPECT_EQ(texts(joined), "x a b z");
    EXPECT_EQ(seam.matched, 2);
}

// The second slot starts after the first has ended, so its words are appended and no seam is
// recorded. The single seam therefore has index 1, the window to its left, and lies at 93.5, where
// the right window's "four" starts.
TEST(MeetingStitchAll, WindowsJoinBySeamOnlyWhereTheyOverlap) {
    std::vector<Slot> slots{{0, 30, false}, {40, 100, false}, {93, 130, true}};
    auto stitch = MeetingStitch::stitch(
        {spoken("one two", 1), spoken("three four five", 92), spoken("four five six", 93.5)}, slots);
    EXPECT_EQ(texts(stitch.words), "one two three four five six");
    EXPECT_THAT(stitch.seams, ElementsAre(MeetingSeam{1, 93.5, 2, true}));
    EXPECT_EQ(stitch.unreliableSeams(), 0);
    EXPECT_FALSE(stitch.recognitionFailed);

    // The empty middle window gives the first seam at 60. The second compares "a b" with "c d"; no
    // left word reaches the overlap from 106 to 113, so it cuts at 109.5 and keeps all four words.
    auto middleEmpty = MeetingStitch::stitch({spoken("a b", 50), {}, spoken("c d", 110)},
                                             {{0, 60, false}, {53, 113, true}, {106, 166, true}});
    EXPECT_EQ(texts(middleEmpty.words), "a b c d");
    ASSERT_EQ(middleEmpty.seams.size(), 2u);
    EXPECT_EQ(middleEmpty.seams[0], (MeetingSeam{0, 60, 0, false})) << "the previous slot's end";
    EXPECT_EQ(middleEmpty.unreliableSeams(), 2);

    EXPECT_EQ(MeetingStitch::stitch({}, {}).words.size(), 0u);
    EXPECT_EQ(texts(MeetingStitch::stitch({spoken("solo", 0)}, {}).words), "solo");
    // The only slot belongs to the first window, so the second has no overlap data and "b" does
    // not appear.
    EXPECT_EQ(texts(MeetingStitch::stitch({spoken("a", 0), spoken("b", 5)}, {{0, 4, false}}).words), "a")
        << "a window without a slot is left out";
}

} // namespace
} // namespace marlet
