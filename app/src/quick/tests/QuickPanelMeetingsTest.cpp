/*
 * Checks how stored meeting folders turn into the panel's count and its list of rows, and which
 * observers a refresh notifies. Meetings are written to the store as folders with metadata, then
 * read back through the state. The last test covers the readiness shown by the same state, where
 * an explicit value outranks the plain ready flag.
 */
#include "clipboard/ClipboardManager.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "quick/QuickPanelState.hpp"
#include "tests/support/AppTest.hpp"

#include <cstdio>
#include <gmock/gmock.h>

namespace marlet {
namespace {

class QuickPanelMeetingsTest : public testing::AppTest {
protected:
    // Zero-padded numbers keep the folder names in numeric order, and the start times lie one
    // second apart, so no two meetings tie. The length is set before the metadata is written, as
    // it is read back from there. Calling it again with the same count writes to the same folder
    // names.
    void storeMeetings(int count, double seconds) {
        ASSERT_TRUE(MeetingStore::ensureRoot());
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "2026-01-01 10-%03d", i);
            const MeetingStore::Folder folder{MeetingStore::rootPath() / name};
            std::filesystem::create_directories(folder.url);
            auto meta = MeetingStore::Meta::fresh(platform::Date{800000000.0 + i}, "Zoom");
            meta.seconds = seconds;
            MeetingStore::writeMeta(meta, folder);
        }
    }

    ClipboardManager clipboard;
    QuickPanelState state{clipboard};
};

TEST_F(QuickPanelMeetingsTest, ManyMeetingsAreCountedButOnlyFiftyListed) {
    storeMeetings(120, 600);
    int rowChanges = 0;
    int countChanges = 0;
    int recordingChanges = 0;
    // The returned observers stay in locals so that they last for the whole test.
    auto rows = state.meetingRows.observe([&](const auto&) { ++rowChanges; });
    auto count = state.meetings.observe([&](const auto&) { ++countChanges; });
    auto recording = state.meetingRecording.observe([&](const auto&) { ++recordingChanges; });

    state.refreshMeetings(clock.now());
    EXPECT_EQ(*state.meetings, 120U);
    ASSERT_EQ(state.meetingRows->size(), 50U);
    const auto folders = MeetingStore::folders(MeetingStore::rootPath());
    for (std::size_t i = 0; i < 50; ++i) {
        // Rows follow the order of MeetingStore::folders, so the list is the first 50 of the 120
        // and not an arbitrary choice.
        EXPECT_EQ((*state.meetingRows)[i].id, folders[i].name());
    }
    EXPECT_EQ(rowChanges, 1);
    EXPECT_EQ(countChanges, 1);
    EXPECT_EQ(recordingChanges, 1);

    state.refreshMeetings(clock.now());
    // Unchanged rows and an unchanged count notify nobody, whereas the recording flag notifies on
    // each refresh even when it stays false.
    EXPECT_EQ(rowChanges, 1);
    EXPECT_EQ(countChanges, 1);
    EXPECT_EQ(recordingChanges, 2);
    EXPECT_FALSE(*state.meetingRecording);
}

TEST_F(QuickPanelMeetingsTest, ShortMeetingsAndAMissingRootListNothing) {
    // Runs before storeMeetings creates the root, so this is the case of the missing folder.
    state.refreshMeetings(clock.now());
    EXPECT_EQ(*state.meetings, 0U);
    EXPECT_TRUE(state.meetingRows->empty());
    // Four seconds is too short to count; the 600-second meetings of the test above do.
    storeMeetings(3, 4);
    state.refresh();
    EXPECT_EQ(*state.meetings, 0U);
}

TEST_F(QuickPanelMeetingsTest, ReadinessFallsBackOnTheReadyFlag) {
    using ReadyKind = QuickPanelReadiness::Kind;
    EXPECT_EQ(state.effectiveReadiness().kind(), ReadyKind::checking);
    state.ready.set(true);
    EXPECT_EQ(state.effectiveReadiness().kind(), ReadyKind::ready);
    // The ready flag is still true here, so the result shows that the explicit readiness wins.
    state.readiness.set(QuickPanelReadiness(ReadyKind::modelMissing));
    EXPECT_EQ(state.effectiveReadiness().kind(), ReadyKind::modelMissing);
}

} // namespace
} // namespace marlet
