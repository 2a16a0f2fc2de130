/*
 * Checks how voice segments of a recording become numbered labels for the far side's words.
 * clean() drops voices that spoke too little and joins close segments, labels() ranks the rest by
 * time spoken, and the word, seconds and embedding maps are keyed by those labels. Cases sit just
 * either side of the limits, so a moved threshold fails here.
 */
#include "meetings/MeetingDiarize.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using MeetingDiarize::Segment;
using ::testing::ElementsAre;

const std::string farLabel = "Собеседник";

TEST(MeetingDiarizeClean, OnlyVoicesThatSpokeLongEnoughSurviveAndNearSegmentsMerge) {
    // A has 40 s and B 25 s, so the 30 s minimum removes B, and a single remaining voice empties
    // the whole result.
    EXPECT_TRUE(MeetingDiarize::clean({{0, 40, "A", {}}, {50, 75, "B", {}}}, 30).empty())
        << "one voice is left";
    // No minimum is passed here, so wordSpeakers() applies its own to the raw segments; nullopt
    // means the voices could not be told apart.
    EXPECT_EQ(MeetingDiarize::wordSpeakers({MeetingWord{"x", 1, 2}}, {{0, 40, "A", {}}, {50, 75, "B", {}}},
                                           farLabel),
              std::nullopt);
    auto exact = MeetingDiarize::clean({{0, 30, "A", {}}, {40, 70, "B", {}}}, 30);
    EXPECT_EQ(exact.size(), 2u) << "exactly 30 s counts";

    // Once sorted, A's gaps of 4 s and 1 s close into 10-40, while the 20 s gap stays. A's speech
    // is 10 + 6 + 9 + 5 = 30 s, just enough to survive.
    auto merged = MeetingDiarize::clean(
        {{24, 30, "A", {}}, {10, 20, "A", {1}}, {100, 140, "B", {}}, {31, 40, "A", {}}, {60, 65, "A", {2}}},
        30);
    EXPECT_THAT(merged, ElementsAre(Segment{10, 40, "A", {1}}, Segment{60, 65, "A", {2}},
                                    Segment{100, 140, "B", {}}));
    auto apart = MeetingDiarize::clean({{10, 20, "A", {}}, {26, 60, "A", {}}, {100, 140, "B", {}}}, 30);
    EXPECT_EQ(apart.size(), 3u) << "6 s apart";
    auto between = MeetingDiarize::clean(
        {{10, 40, "A", {}}, {41, 42, "B", {}}, {43, 50, "A", {}}, {60, 100, "B", {}}}, 30);
    EXPECT_EQ(between.size(), 4u) << "another voice in between";
    // The first segment has no embedding, so the joined one takes it from the later segment.
    auto gotEmbedding =
        MeetingDiarize::clean({{10, 40, "A", {}}, {42, 50, "A", {7}}, {60, 100, "B", {}}}, 30);
    EXPECT_EQ(gotEmbedding[0].embedding, std::vector<double>{7});
}

TEST(MeetingDiarizeLabels, TheMostTalkativeVoiceIsOne) {
    struct Case {
        std::string name;
        std::vector<Segment> segments;
        std::map<std::string, std::string> labels;
    } cases[] = {
        {"by time spoken",
         {{0, 50, "S1", {}}, {60, 160, "S2", {}}},
         {{"S2", farLabel + " 1"}, {"S1", farLabel + " 2"}}},
        {"equal: who spoke first",
         {{50, 90, "A", {}}, {0, 40, "B", {}}},
         {{"B", farLabel + " 1"}, {"A", farLabel + " 2"}}},
        {"equal and at once: the identifier",
         {{0, 40, "b", {}}, {0, 40, "a", {}}},
         {{"a", farLabel + " 1"}, {"b", farLabel + " 2"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeetingDiarize::labels(c.segments, farLabel), c.labels) << c.name;
    }
}

TEST(MeetingDiarizeWords, AWordTakesTheVoiceOfTheSegmentAroundItsMiddle) {
    std::vector<Segment> segments{{0, 30, "A", {}}, {40, 80, "B", {5, 6}}, {90, 100, "A", {}}};
    // The middle of "b" is 32.5, 2.5 s past A's end, and still goes to A; "c" at 33.5 is 3.5 s
    // past it and gets the plain label.
    std::vector<MeetingWord> words{
        {"a", 10, 11}, {"b", 32, 33}, {"c", 33, 34}, {"d", 50, 51}, {"e", 104, 105}};
    auto speakers = MeetingDiarize::wordSpeakers(words, segments, farLabel);
    ASSERT_TRUE(speakers);
    EXPECT_THAT(*speakers,
                ElementsAre(farLabel + " 1", farLabel + " 1", farLabel, farLabel + " 2", farLabel));
    // Both voices total 40 s; A is first because it starts earlier.
    EXPECT_EQ(MeetingDiarize::voiceSeconds(segments, farLabel),
              (std::map<std::string, double>{{farLabel + " 1", 40}, {farLabel + " 2", 40}}));
    EXPECT_EQ(MeetingDiarize::voiceEmbeddings(segments, farLabel),
              (std::map<std::string, std::vector<double>>{{farLabel + " 2", {5, 6}}}));
    EXPECT_THAT(MeetingDiarize::speakerList(segments), ElementsAre("A", "B", "A"));
    // An end before the start gives zero, not -2.
    EXPECT_EQ((Segment{5, 3, "A", {}}).length(), 0);
}

} // namespace
} // namespace marlet
