/*
 * Checks when words become lines, in what order and with which ids. Far words go in through
 * `addFar` and show at once; own words go in through `addOwn` and appear only after `setFarKnown`
 * has moved far enough past their batch. Each call returns just the lines it made ready, so an
 * empty result means the words were held, already shown or dropped as bleed.
 */
#include "meetings/live/MeetingLiveLines.hpp"

#include "meetings/transcription/MeetingEchoRule.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <limits>

namespace marlet {
namespace {

using LiveLine = MeetingLiveLines::Line;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Stands for a far side that is completely known: any batch with a finite end is then due.
constexpr double endless = std::numeric_limits<double>::infinity();

MeetingWord liveWord(std::string text, double start, double end) {
    return MeetingWord{std::move(text), start, end};
}

class MeetingLiveLinesTest : public testing::AppTest {
protected:
    MeetingLiveLines lines;
};

TEST_F(MeetingLiveLinesTest, FarWordsShowAtOnceAndOwnWordsWaitForTheFarSide) {
    // The words are 0.1 s apart and share one line, which takes the start of the first.
    EXPECT_THAT(lines.addFar({liveWord("hello", 1.0, 1.4), liveWord("there", 1.5, 1.9)}),
                ElementsAre(LiveLine{0, 1.0, false, "hello there"}));
    EXPECT_THAT(lines.addOwn({liveWord("привет", 3.0, 3.5)}, 4.0), IsEmpty());
    // The batch reaches 4.0 and the margin is 1.5, so 5.49 is just too early and 5.5 is enough.
    EXPECT_THAT(lines.setFarKnown(5.49), IsEmpty());
    EXPECT_EQ(lines.ownShownThrough(), 0);
    EXPECT_THAT(lines.setFarKnown(5.5), ElementsAre(LiveLine{1, 3.0, true, "привет"}));
    EXPECT_EQ(lines.ownShownThrough(), 4.0);
    // The far side's progress never goes back.
    (void)lines.setFarKnown(2.0);
    EXPECT_EQ(lines.farKnown(), 5.5);
}

TEST_F(MeetingLiveLinesTest, BatchesLeaveInArrivalOrderOnly) {
    (void)lines.addOwn({liveWord("first", 1.0, 1.5)}, 2.0);
    (void)lines.addOwn({liveWord("second", 10.0, 10.5)}, 11.0);
    // The first batch is due from 3.5, the second only from 12.5, so one stays held.
    EXPECT_THAT(lines.setFarKnown(3.5), ElementsAre(LiveLine{0, 1.0, true, "first"}));
    EXPECT_EQ(lines.heldCount(), 1u);

    MeetingLiveLines blocked;
    (void)blocked.addOwn({liveWord("long", 1.0, 1.5)}, 20.0);
    (void)blocked.addOwn({liveWord("short", 21.0, 21.5)}, 2.0);
    // The later batch is due, but the one before it is not: both wait.
    EXPECT_THAT(blocked.setFarKnown(5.0), IsEmpty());
    EXPECT_EQ(blocked.heldCount(), 2u);
    // Ids are given when lines are released, so the batch that blocked the other still gets 0.
    EXPECT_THAT(blocked.setFarKnown(endless),
                ElementsAre(LiveLine{0, 1.0, true, "long"}, LiveLine{1, 21.0, true, "short"}));
}

TEST_F(MeetingLiveLinesTest, AWordIsNewWithinTheToleranceOfWhatWasShown) {
    // The far side was shown up to 5.0, so a word must start at 4.95 or later. The repeated "one"
    // starts at 4.0 and is dropped each time.
    struct Case {
        double start;
        bool shown;
    } cases[] = {{4.96, true}, {4.94, false}, {5.2, true}};
    for (const auto& c : cases) {
        MeetingLiveLines fresh;
        (void)fresh.addFar({liveWord("one", 4.0, 5.0)});
        const auto next = fresh.addFar({liveWord("one", 4.0, 5.0), liveWord("two", c.start, c.start + 0.3)});
        if (c.shown) {
            EXPECT_THAT(next, ElementsAre(LiveLine{1, c.start, false, "two"})) << c.start;
        } else {
            EXPECT_THAT(next, IsEmpty()) << c.start;
        }
    }
}

TEST_F(MeetingLiveLinesTest, AGapAboveOneAndAHalfSecondsStartsANewLine) {
    // From 1.0 to 2.5 is exactly 1.5 and stays on the line; from 3.0 to 4.51 is 1.51 and breaks
    // it.
    EXPECT_THAT(lines.addFar({liveWord("a", 0, 1.0), liveWord("b", 2.5, 3.0), liveWord("c", 4.51, 5.0)}),
                ElementsAre(LiveLine{0, 0, false, "a b"}, LiveLine{1, 4.51, false, "c"}));
}

TEST_F(MeetingLiveLinesTest, BleedIsDroppedBeforeTheOwnLineIsShownAndOnlyWhenTheSettingIsOn) {
    const std::vector<MeetingWord> far = {liveWord("мы", 10.0, 10.3), liveWord("начнём", 10.4, 10.8),
                                          liveWord("с", 10.9, 11.0), liveWord("отчёта", 11.1, 11.5)};
    // The same words as the far side, each 0.1 s later, as when the microphone picks up the far
    // voice.
    const std::vector<MeetingWord> own = {liveWord("мы", 10.1, 10.4), liveWord("начнём", 10.5, 10.9),
                                          liveWord("с", 11.0, 11.1), liveWord("отчёта", 11.2, 11.6)};
    (void)lines.addFar(far);
    EXPECT_THAT(lines.addOwn(own, 12.0), IsEmpty());
    EXPECT_THAT(lines.setFarKnown(endless), IsEmpty());
    // All shown before or dropped: no line, but the batch counts as shown.
    EXPECT_EQ(lines.ownShownThrough(), 12.0);
    // The far side is already known without end, so this batch is due at once. Its words all start
    // before 11.55, given the 11.6 shown, and none is new.
    EXPECT_THAT(lines.addOwn(own, 12.0), IsEmpty());
    EXPECT_EQ(lines.heldCount(), 0u);

    (void)platform::Defaults::standard().set(MeetingTranscriber::dropBleedKey, false);
    // A new object is needed because `lines` counts these words as shown. The far line takes id 0,
    // so the own line gets 1.
    MeetingLiveLines keeping;
    (void)keeping.addFar(far);
    EXPECT_THAT(keeping.addOwn(own, 12.0), IsEmpty());
    EXPECT_THAT(keeping.setFarKnown(endless), ElementsAre(LiveLine{1, 10.1, true, "мы начнём с отчёта"}));
}

} // namespace
} // namespace marlet
