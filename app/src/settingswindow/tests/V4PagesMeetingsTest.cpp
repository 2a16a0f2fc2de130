/*
 * Builds the meetings page as a hosted view, clicks its rows by text or identifier, and checks
 * what is shown, logged and stored. A page reads its inputs while it is built, so tests change a
 * permission, the recording flag or the environment first and then call page() again. The
 * retention tests tie together the choices from V4MeetingAudioRetention::options, the number of
 * days in Defaults under MeetingStore::audioDaysKey, and the title on the page. A number written
 * straight to Defaults reaches the page through controller->reloadState(). Passing false to page()
 * builds it without the controller, which the select needs in order to store a pick.
 */
#include "meetings/store/MeetingHousekeeping.hpp"
#include "platform/foundation/Defaults.hpp"
#include "settingswindow/pages/V4MeetingAudioRetention.hpp"
#include "settingswindow/tests/SettingsPageTest.hpp"

#include <gmock/gmock.h>
#include <string>

namespace marlet {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Pair;

class V4PagesMeetingsTest : public testing::SettingsPageTest {};

TEST_F(V4PagesMeetingsTest, TheHerosSecondButtonFollowsTheSwitchAndARunningRecording) {
    struct Case {
        bool enabled;
        bool recording;
        std::optional<std::string> second;
    };
    // A running recording outranks the switch: with meetings off it can still be stopped. The
    // switch matters just when nothing is being recorded.
    const Case cases[] = {{false, false, std::nullopt},
                          {true, false, "Start recording"},
                          {false, true, "Stop recording"},
                          {true, true, "Stop recording"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.enabled) + std::to_string(c.recording));
        model().meetingsEnabled.set(c.enabled);
        meetingRecording = c.recording;
        // meetingRecording is assigned directly and announces no change, so the page has to be
        // built after it is set.
        auto host = page(&V4Pages::meetings);
        EXPECT_TRUE(has(*host, "Show meetings"));
        // An empty optional equals no string, so the first case expects both buttons to be absent.
        EXPECT_EQ(has(*host, "Start recording"), c.second == "Start recording");
        EXPECT_EQ(has(*host, "Stop recording"), c.second == "Stop recording");
    }
    // The last case leaves the recording running, which is why a new page still offers this
    // button. Reordering the cases could take it away.
    click(*page(&V4Pages::meetings), "Stop recording");
    EXPECT_EQ(meetingRecordingToggles, 1);
    click(*page(&V4Pages::meetings), "Show meetings");
    EXPECT_EQ(meetingsWindowShowings, 1);
}

TEST_F(V4PagesMeetingsTest, TheOtherVoicesRowShowsTheGrantAtTheNextBuildAndNeverUnderTheStand) {
    desktop.permissions().setScreenCaptureGranted(false);
    auto host = page(&V4Pages::meetings);
    EXPECT_TRUE(has(*host, "Only your mic is recorded. Allow Screen Recording in macOS to capture others."));
    click(*host, "Allow");
    // The click asks for the permission but does not grant it; the test grants it by hand below
    // and builds the page again.
    EXPECT_EQ(desktop.permissions().screenCaptureRequests(), 1);

    desktop.permissions().setScreenCaptureGranted(true);
    host = page(&V4Pages::meetings);
    EXPECT_TRUE(has(*host, "Allowed"));
    EXPECT_TRUE(has(*host, "Both you and the people on the call are recorded"));

    // Screen capture is still granted here, so the variable alone turns the row back to asking.
    platform::Environment::current().set("MARLET_STAND_PERMISSIONS", "granted");
    host = page(&V4Pages::meetings);
    EXPECT_TRUE(has(*host, "Allow"));
    EXPECT_FALSE(has(*host, "Allowed")) << "kept not allowed on purpose under the stand";
}

TEST_F(V4PagesMeetingsTest, ARetentionNoChoiceOffersJoinsTheChoicesAndIsShownWithoutAWrite) {
    // Resolves the titles to plain strings so that the matchers can compare days and text
    // together.
    const auto options = [](std::int64_t stored) {
        std::vector<std::pair<std::int64_t, std::string>> shown;
        for (const auto& [days, text] : V4MeetingAudioRetention::options(stored)) {
            shown.emplace_back(days, text.resolved());
        }
        return shown;
    };
    // The number -1 stands for never and comes last, although it is the smallest value. The number
    // 0 deletes the audio after transcription and comes first.
    EXPECT_THAT(options(30), ElementsAre(Pair(0, "after transcription"), Pair(7, "after 7 days"),
                                         Pair(30, "after 30 days"), Pair(-1, "never")));
    // 12 lies between 7 and 30 and is inserted there, so the list grows from four entries to five.
    EXPECT_THAT(options(12),
                ElementsAre(Pair(0, ::testing::_), Pair(7, ::testing::_), Pair(12, "after 12 days"),
                            Pair(30, ::testing::_), Pair(-1, ::testing::_)));
    // The order is 0, 7, 30, 400, -1, which puts 400 at index 3, ahead of never.
    EXPECT_THAT(options(400)[3], Pair(400, "after 400 days")) << "after the choices in days";
    // -5 adds no entry of its own: its list is the same four choices as for -1.
    EXPECT_EQ(options(-5), options(-1)) << "every negative number keeps the audio, as never does";

    for (const auto& [stored, shown] : {std::pair<std::int64_t, const char*>{12, "after 12 days"},
                                        std::pair<std::int64_t, const char*>{-5, "never"}}) {
        SCOPED_TRACE(stored);
        (void)platform::Defaults::standard().set(MeetingStore::audioDaysKey, stored);
        // The number went into Defaults behind the controller's back, so its state has to be read
        // again before the page is built.
        controller->reloadState();
        auto host = page(&V4Pages::meetings);
        EXPECT_TRUE(has(*host, shown)) << host->dump();
        // A select that fell back to its first entry for a number it does not know would show this
        // title.
        EXPECT_FALSE(has(*host, "after transcription")) << "not the first choice";
        // Showing a number must not normalise it: -5 reads as never on the page but stays -5 in
        // the store.
        EXPECT_EQ(platform::Defaults::standard().integer(MeetingStore::audioDaysKey), stored);
    }
}

TEST_F(V4PagesMeetingsTest, TheRetentionSelectStoresThePickedDaysWithTheirLineAndOnlyWithAController) {
    struct Case {
        const char* index;
        std::int64_t days;
        const char* title;
        const char* line;
    };
    // The index counts menu entries from zero. The 30-day case has to stay last, because the check
    // after the loop expects 30 to be the stored number.
    for (const Case& c : {Case{"#3", -1, "never", "meeting: audio retention unlimited"},
                          Case{"#0", 0, "after transcription", "meeting: audio retention 0 d"},
                          Case{"#1", 7, "after 7 days", "meeting: audio retention 7 d"},
                          Case{"#2", 30, "after 30 days", "meeting: audio retention 30 d"}}) {
        SCOPED_TRACE(c.days);
        auto host = page(&V4Pages::meetings);
        // Registered before the click, because it answers the next menu to open and the click is
        // what opens it.
        desktop.menus().whenNextMenuOpens([&](platform::OpenMenu& menu) { menu.click(c.index); });
        click(*host, "prefs-meeting-audio");
        EXPECT_EQ(platform::Defaults::standard().integer(MeetingStore::audioDaysKey), c.days);
        EXPECT_THAT(logLines(), Contains(c.line));
        // Checked on the same host, so the open page has to show the new title without being built
        // again by the test.
        EXPECT_TRUE(has(*host, c.title)) << host->dump();
    }

    auto alone = page(&V4Pages::meetings, false);
    // Picks 7 days, which differs from the 30 left by the loop; a write would therefore be
    // noticed.
    desktop.menus().whenNextMenuOpens([](platform::OpenMenu& menu) { menu.click("#1"); });
    click(*alone, "prefs-meeting-audio");
    EXPECT_EQ(platform::Defaults::standard().integer(MeetingStore::audioDaysKey), 30) << "nothing stored";
}

TEST_F(V4PagesMeetingsTest, AMissingOrUnreadableRetentionShowsThirtyDays) {
    // The missing case runs first, since the second one writes a string under the key that holds a
    // number of days.
    for (const bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable);
        if (unreadable) {
            (void)platform::Defaults::standard().set(MeetingStore::audioDaysKey, std::string("week"));
        }
        controller->reloadState();
        auto host = page(&V4Pages::meetings);
        EXPECT_TRUE(has(*host, "after 30 days")) << host->dump();
    }
}

} // namespace
} // namespace marlet
