/*
 * Checks what the interface sees of a live meeting as it starts, delivers text, stops and ends.
 * The fixture keeps the closure that `begin` hands out, calls it from a separate queue and then
 * runs the main queue, so each delivery has landed before the next check. It also counts the
 * changes told to watchers of the lines and of the drafts, which shows updates that should stay
 * silent. The last two tests call the static decisions with tables of cases.
 */
#include "meetings/live/MeetingLiveFeed.hpp"

#include "platform/runtime/DispatchQueue.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using LiveLine = MeetingLiveLines::Line;
using LiveDraft = MeetingLiveLines::Draft;
using FeedSession = MeetingLiveFeed::Session;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MeetingLiveFeedTest : public testing::AppTest {
protected:
    // This is the shared object, because the delivery closure looks up the shared feed itself and
    // would not reach a separate one.
    MeetingLiveFeed& feed = MeetingLiveFeed::shared();
    // Empty until `begin` has run, so a test must begin a meeting before it delivers.
    MeetingLiveFeed::Delivery reader;
    const platform::Date started = platform::Date::fromUnix(1772719620.0);

    // Only the last part of the path becomes the session's folder, so "tmp-1" here is also the
    // name the session shows.
    void begin(const std::string& folder) {
        feed.begin([this](MeetingLiveFeed::Delivery delivery) { reader = std::move(delivery); },
                   "/meetings/" + folder, started);
    }
    // Delivers from a queue of its own, as the live transcription does, then lets the main queue run.
    void deliver(std::vector<LiveLine> lines, std::vector<LiveDraft> drafts) {
        platform::DispatchQueue live("marlet.meeting.live", platform::QualityOfService::utility);
        // `sync` returns once the closure has posted its work to the main queue. The lists change
        // only when `runUntilIdle` lets that work run.
        live.sync([&] { reader(std::move(lines), std::move(drafts)); });
        clock.runUntilIdle();
    }
    // How often each list told its watchers of a change.
    int lineChanges = 0;
    // The counters stand before the subscriptions, so they exist before the first call and outlive
    // both watches when the fixture is destroyed.
    int draftChanges = 0;
    platform::ui::Subscription linesWatch = feed.text().lines.observe([this](const auto&) { ++lineChanges; });
    platform::ui::Subscription draftsWatch =
        feed.text().draft.drafts.observe([this](const auto&) { ++draftChanges; });
};

TEST_F(MeetingLiveFeedTest, DeliveriesAppendLinesAndReplaceOnlyChangedDrafts) {
    begin("2026-03-05 14-07");
    EXPECT_EQ(feed.session().get(), (FeedSession{"2026-03-05 14-07", started, true}));
    // The first draft list differs from the empty one and counts as a change. The next delivery
    // brings an equal draft, so only the lines change: two line changes against one draft change.
    deliver({{0, 1.0, false, "hello"}}, {{true, 2.0, "при"}});
    deliver({{1, 2.0, true, "привет"}}, {{true, 2.0, "при"}});
    EXPECT_THAT(feed.text().lines.get(),
                ElementsAre(LiveLine{0, 1.0, false, "hello"}, LiveLine{1, 2.0, true, "привет"}));
    EXPECT_THAT(feed.text().draft.drafts.get(), ElementsAre(LiveDraft{true, 2.0, "при"}));
    EXPECT_EQ(lineChanges, 2);
    EXPECT_EQ(draftChanges, 1);
    // Nothing new: nothing visible changes.
    deliver({}, {{true, 2.0, "при"}});
    EXPECT_EQ(lineChanges, 2);
    EXPECT_EQ(draftChanges, 1);
    // An empty draft list is a value like any other: it differs from the one shown and clears it,
    // while an empty line batch leaves the lines alone.
    deliver({}, {});
    EXPECT_THAT(feed.text().draft.drafts.get(), IsEmpty());
    EXPECT_EQ(draftChanges, 2);
}

TEST_F(MeetingLiveFeedTest, TheSessionIsRenamedAtTheStopAndEndsOnlyWithItsOwnTranscript) {
    // With no meeting begun there is no start time to carry over, and a stop must not create a
    // session.
    feed.stopped("/meetings/nothing");
    EXPECT_EQ(feed.session().get(), std::nullopt);

    begin("tmp-1");
    deliver({{0, 1.0, false, "hello"}}, {{false, 2.0, "wor"}});
    // The stop passes a new folder name. The session takes it, keeps its start time and is no
    // longer recording.
    feed.stopped("/meetings/2026-03-05 14-07 Zoom");
    const FeedSession stopped{"2026-03-05 14-07 Zoom", started, false};
    EXPECT_EQ(feed.session().get(), stopped);
    // After the stop the two questions part: the folder is not being recorded any more, but its
    // live lines still show as long as it has no transcript.
    EXPECT_FALSE(MeetingLiveFeed::isRecordingFolder("2026-03-05 14-07 Zoom", feed.session().get()));
    EXPECT_TRUE(MeetingLiveFeed::showsLiveLines("2026-03-05 14-07 Zoom", true, false, feed.session().get()));

    // The old name no longer fits the session, so this end changes nothing and the one line stays.
    feed.end("tmp-1");
    EXPECT_EQ(feed.session().get(), stopped);
    EXPECT_EQ(feed.text().lines.get().size(), 1u);
    feed.end("2026-03-05 14-07 Zoom");
    EXPECT_EQ(feed.session().get(), std::nullopt);
    EXPECT_THAT(feed.text().lines.get(), IsEmpty());
    EXPECT_THAT(feed.text().draft.drafts.get(), IsEmpty());
    // Emptying empty lists tells nobody.
    const int changes = lineChanges;
    // The end before has already emptied both lists, so this start finds nothing to clear.
    begin("next");
    EXPECT_EQ(lineChanges, changes);
}

TEST_F(MeetingLiveFeedTest, MakingTranscriptHoldsEachFolderOnce) {
    feed.setMakingTranscript("a", true);
    feed.setMakingTranscript("b", true);
    // Adding "a" a second time leaves one entry, so a single removal would be enough to take it
    // out.
    feed.setMakingTranscript("a", true);
    feed.setMakingTranscript("b", false);
    EXPECT_THAT(feed.makingTranscript().get(), ElementsAre("a"));
}

TEST_F(MeetingLiveFeedTest, TheLiveMeetingIsShownOnlyForItsFolderAndWithoutATranscript) {
    const std::optional<FeedSession> recording = FeedSession{"m", started, true};
    const std::optional<FeedSession> stopped = FeedSession{"m", started, false};
    // The rows vary the first one. The fourth, with the condition false, shows that lines can be
    // hidden while the folder is still being recorded, and the fifth that a transcript hides them
    // too.
    struct Case {
        std::string folder;
        std::optional<FeedSession> session;
        bool condition, hasTranscript, recordingFolder, showsLines;
    } cases[] = {
        {"m", recording, true, false, true, true},       {"m", stopped, true, false, false, true},
        {"other", recording, true, false, false, false}, {"m", recording, false, false, true, false},
        {"m", recording, true, true, true, false},       {"m", std::nullopt, true, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeetingLiveFeed::isRecordingFolder(c.folder, c.session), c.recordingFolder) << c.folder;
        EXPECT_EQ(MeetingLiveFeed::showsLiveLines(c.folder, c.condition, c.hasTranscript, c.session),
                  c.showsLines)
            << c.folder << c.condition << c.hasTranscript;
    }
}

TEST_F(MeetingLiveFeedTest, TheSelectionFollowsTheLiveMeeting) {
    const std::optional<FeedSession> temporary = FeedSession{"tmp", started, true};
    const std::optional<FeedSession> final = FeedSession{"final", started, false};
    // "final" is left out on purpose for the rename row: when both sessions exist the list is not
    // looked at, so the selection may move to a folder not listed yet.
    const std::vector<std::string> listed = {"old", "tmp"};
    // With no session before, the list decides: "old" is in it and stays, "gone" is not and gives
    // way to the live folder "tmp". When the session ends, the selection is returned as it is.
    struct Case {
        std::string name;
        std::optional<std::string> selection;
        std::optional<FeedSession> previous, next;
        std::optional<std::string> expected;
    } cases[] = {
        {"a listed selection stays at the start", "old", std::nullopt, temporary, "old"},
        {"no selection: the live meeting", std::nullopt, std::nullopt, temporary, "tmp"},
        {"an unlisted selection: the live meeting", "gone", std::nullopt, temporary, "tmp"},
        {"the rename at the stop is followed", "tmp", temporary, final, "final"},
        {"another selection stays at the rename", "old", temporary, final, "old"},
        {"the end keeps the selection", "final", final, std::nullopt, "final"},
        {"the same folder keeps it", "old", temporary, temporary, "old"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeetingLiveFeed::followSelection(c.selection, listed, c.previous, c.next), c.expected)
            << c.name;
    }
}

} // namespace
} // namespace marlet
