/*
 * Checks the live transcript of a running meeting: how lines and drafts are written, when the list
 * follows new lines, and when the recording mark redraws. The fixture holds the observable text
 * and the view is built on it, so a case changes the text, runs the clock until idle and then
 * reads the dump or the scroll offset. Without that idle run the view would be read before it had
 * taken up the change.
 */
#include "meetings/views/MeetingLiveLinesView.hpp"

#include "meetings/MeetingTranscriberText.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/ScrollState.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace ui = platform::ui;
using ::testing::HasSubstr;
using Line = MeetingLiveLines::Line;

class MeetingLiveLinesViewTest : public testing::AppUiTest {
protected:
    Water w{false, MarletMaterialPalette::current(), false};
    MeetingLiveText text;

    // Ids continue from the current count, so repeated calls append lines with new ids, three
    // seconds apart and with the speaker flag alternating.
    void addLines(int count) {
        auto lines = text.lines.get();
        for (int i = 0; i < count; ++i) {
            int id = static_cast<int>(lines.size());
            lines.push_back({id, id * 3.0, id % 2 == 0, "строка номер " + std::to_string(id)});
        }
        text.lines.set(std::move(lines));
        clock.runUntilIdle();
    }
    std::shared_ptr<HostingWindow> showLines() {
        return show(MeetingLiveLinesView(text, w), {{100, 100}, {400, 200}});
    }
    // The state is looked up again on each call, so the offset read is the current one.
    ui::ScrollState& scroll(HostingWindow& host) { return node(host, "meetings-live-lines").data<ui::ScrollState>(); }
    bool endShows(HostingWindow& host) {
        auto& s = scroll(host);
        // Half a point of slack absorbs rounding in the layout.
        return s.offset >= s.maxOffset() - 0.5;
    }
};

TEST_F(MeetingLiveLinesViewTest, LinesAreStampedWithTheirSpeakerAndDraftsFollowFaint) {
    // 75 seconds is 1 minute 15, with the minutes padded to two digits. 3725 is 1 hour, 2 minutes
    // and 5 seconds, and the hour is not padded.
    EXPECT_EQ(MeetingLiveLinesView::lineMarkdown(75, "Я", "да"), "**01:15 Я:** да\n");
    EXPECT_EQ(MeetingLiveLinesView::lineMarkdown(3725, "Я", "да"), "**1:02:05 Я:** да\n");
    auto host = showLines();
    EXPECT_NE(host->find("meetings-live-empty"), nullptr);
    // The end marker is there even with no lines.
    EXPECT_NE(host->find(MeetingLiveLinesView::endMarker), nullptr);
    // 42.9 seconds is stamped 00:42: the fraction is cut off, not rounded.
    text.lines.set({Line{0, 42.9, false, "добрый день"}});
    text.draft.drafts.set({{true, 42.9, "и вам"}});
    clock.runUntilIdle();
    EXPECT_EQ(host->find("meetings-live-empty"), nullptr);
    std::string dump = host->dump();
    EXPECT_THAT(dump, HasSubstr("00:42 Собеседник:"));
    EXPECT_THAT(dump, HasSubstr("и вам …"));
    EXPECT_THAT(dump, HasSubstr("opacity=0.5"));
}

TEST_F(MeetingLiveLinesViewTest, NewLinesAreFollowedUntilThePersonScrollsAwayAndAgainOnceBack) {
    auto host = showLines();
    // Thirty lines overflow the 200 point window, so there is an end to follow.
    addLines(30);
    EXPECT_TRUE(endShows(*host));
    // Scroll events go to whatever lies under the pointer, so it is placed over the list first.
    desktop.inputEvents().moveMouse(centerOf(*host, "meetings-live-lines"));
    desktop.inputEvents().scroll(20); // within 24 points of the end: still following
    clock.runUntilIdle();
    addLines(1);
    EXPECT_TRUE(endShows(*host));
    // 200 points is well past the 24 allowed, so following stops.
    desktop.inputEvents().scroll(200);
    clock.runUntilIdle();
    double away = scroll(*host).offset;
    addLines(3);
    // Compared exactly: new lines must not shift the reader's place at all.
    EXPECT_EQ(scroll(*host).offset, away);
    // Far more than the content's height, so the list comes to rest at its end and following
    // resumes.
    desktop.inputEvents().scroll(-5000);
    clock.runUntilIdle();
    addLines(5);
    EXPECT_TRUE(endShows(*host));
    // Drafts while following keep the end in sight too.
    text.draft.drafts.set({{true, 99, std::string(600, 'x')}});
    clock.runUntilIdle();
    EXPECT_TRUE(endShows(*host));
}

TEST_F(MeetingLiveLinesViewTest, TheEndTestAllowsTwentyFourPointsEitherWay) {
    ui::Rect bounds{{0, 0}, {100, 1000}};
    // The visible part ends at 776 + 200 = 976, which leaves 24 of 1000. From 775 it leaves 25,
    // one too many.
    EXPECT_TRUE(MeetingLiveLinesView::isAtEnd({{0, 776}, {100, 200}}, bounds, true));
    EXPECT_FALSE(MeetingLiveLinesView::isAtEnd({{0, 775}, {100, 200}}, bounds, true));
    // With false the end lies at y 0, so the distance is the visible part's own top: 24 passes, 25
    // does not.
    EXPECT_TRUE(MeetingLiveLinesView::isAtEnd({{0, 24}, {100, 200}}, bounds, false));
    EXPECT_FALSE(MeetingLiveLinesView::isAtEnd({{0, 25}, {100, 200}}, bounds, false));
    // A Reader that has been told nothing counts as being at the end.
    MeetingLiveLinesView::Reader reader;
    EXPECT_TRUE(reader.endOnScreen());
}

TEST_F(MeetingLiveLinesViewTest, TheRecordingMarkChangesOnlyAtItsHalfMinuteTicks) {
    // The start comes from the same clock that the case advances, so the elapsed time is exactly
    // the sum of the steps.
    platform::Date start = platform::Clock::active().now();
    auto host = show(MeetingLiveMark{start, w}, {{100, 100}, {300, 40}});
    auto shown = [&] { return ui::dumpTree(node(*host, "meetings-live-mark")); };
    EXPECT_THAT(shown(), HasSubstr("идёт запись · " + MeetingTranscriber::durationText(0)));
    clock.advance(29);
    EXPECT_THAT(shown(), HasSubstr("идёт запись · " + MeetingTranscriber::durationText(0)));
    clock.advance(1);
    EXPECT_THAT(shown(), HasSubstr("идёт запись · " + MeetingTranscriber::durationText(30)));
    // This step crosses the ticks at 60 and 90 seconds, and the mark has to show the later one.
    clock.advance(60);
    EXPECT_THAT(shown(), HasSubstr("идёт запись · " + MeetingTranscriber::durationText(90)));

    // A start 100 seconds ahead shows zero, not a negative duration.
    auto future = show(MeetingLiveMark{platform::Clock::active().now() + 100, w}, {{100, 100}, {300, 40}});
    EXPECT_THAT(ui::dumpTree(node(*future, "meetings-live-mark")), HasSubstr(MeetingTranscriber::durationText(0)));
}

} // namespace
} // namespace marlet
