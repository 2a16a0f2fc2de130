// The home page over the settings window's own controller: what its key lines and switches store
// through the owners, what the owners log, and a refusal leaving the stored key as it was.
#include "input/shortcuts/HotkeyStore.hpp"
#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Inspection.hpp"
#include "settingswindow/V4RootStatistics.hpp"
#include "settingswindow/home/V4HomePage.hpp"
#include "settingswindow/home/tests/HomePageClicks.hpp"
#include "settingswindow/tests/PrefsWindowFixture.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;
namespace KeyCode = platform::KeyCode;
using testing::lone;

// The page, its model and its window state all come from one controller, so a change made by a
// click goes through the owners and can be read back from the same model the page shows.
class V4HomePageControllerTest : public testing::PrefsWindowTest {
protected:
    V4HomePageControllerTest() {
        // The reload comes first, so the two availability flags set after it hold whatever it
        // writes.
        controller->reloadState();
        model().typingToolsAvailable.set(true);
        model().punctuationAvailable.set(true);
    }
    PrefsState& model() { return controller->state(); }
    V4State& state() { return controller->v4State(); }
    std::shared_ptr<ui::HostingWindow> showPage() {
        return show(
            V4HomePage{&model(), &state(), controller.get(), light, V4RootStatistics::model(model()), false},
            {{0, 0}, {900, 640}});
    }
    static ui::Node* shown(ui::HostingWindow& host, std::string_view identifier) {
        return marlet::testing::shownNode(host, identifier);
    }
    void clickShown(ui::HostingWindow& host, std::string_view identifier) {
        marlet::testing::clickShown(desktop, clock, host, identifier);
    }
    // A lone modifier counts as a shortcut in these tests, so both the press and the release are
    // sent. The clock then runs until idle, so that queued work is done before a test looks at the
    // result.
    void press(std::uint16_t keyCode) {
        desktop.inputEvents().pressKey(keyCode);
        desktop.inputEvents().releaseKey(keyCode);
        clock.runUntilIdle();
    }
    // Joins the texts of the key line on show with single spaces, in the order the search finds
    // them, so a test can compare the whole line as one string.
    std::string lineReads(ui::HostingWindow& host) {
        std::string all;
        for (ui::Node* text : ui::findAll(*shown(host, "settings-home-key"),
                                          [](const ui::Node& n) { return n.blueprint().kind() == "text"; })) {
            all += (all.empty() ? "" : " ") + text->blueprint().textContent(*text);
        }
        return all;
    }
};

TEST_F(V4HomePageControllerTest, AKeyRecordedOnTheDictationLineIsStoredAndShown) {
    auto host = showPage();
    clickShown(*host, "settings-home-key");
    press(KeyCode::option);
    EXPECT_EQ(dictationHotkeyBinding().binding, lone(KeyCode::option));
    EXPECT_TRUE(platform::Defaults::standard().object(HotkeyStore::dictationKey).has_value());
    // Exactly one line: a second one would mean the key was stored twice.
    EXPECT_EQ(logLinesStarting("dictation shortcut -> ").size(), 1u);
    EXPECT_EQ(lineReads(*host), "left Option · Change");
}

TEST_F(V4HomePageControllerTest, AKeyTheOwnerRefusesIsLoggedAndTheLineKeepsTheStoredKey) {
    auto host = showPage();
    // The dictation key changed elsewhere, so the page does not know it clashes yet.
    storeDictationHotkey(lone(KeyCode::option));
    // The stage is switched through the state and not by a click, and the line is read only after
    // the clock has run, so both readings below are of the voice commands line.
    state().homeFeature.set(V4HomeFeature::commands);
    clock.runUntilIdle();
    const std::string before = lineReads(*host);
    clickShown(*host, "settings-home-key");
    press(KeyCode::option);
    EXPECT_EQ(logLinesStarting("shortcut refused: ").size(), 1u);
    // The voice commands keep right Option, though left Option was pressed on their line.
    EXPECT_EQ(commandHotkeyBinding().binding, lone(KeyCode::rightOption));
    EXPECT_EQ(lineReads(*host), before);
}

TEST_F(V4HomePageControllerTest, TheSwitchesReachTheOwners) {
    auto host = showPage();
    // A copy taken before the first click, since switching off empties the model's value. Without
    // a key here the first click would switch on, and the test would check the wrong direction.
    const std::optional<ShortcutBinding> command = model().commandKey.get();
    ASSERT_TRUE(command.has_value());
    clickShown(*host, "settings-home-switch-cmd");
    EXPECT_EQ(model().commandKey.get(), std::nullopt);
    clickShown(*host, "settings-home-switch-cmd");
    EXPECT_EQ(model().commandKey.get(), command) << "the same command key comes back";
    EXPECT_EQ(state().homeFeature.get(), V4HomeFeature::commands) << "the switch selected its row";

    // Two clicks must end where they began. The log tells them apart: when the history starts on,
    // the first click logs off and the second logs on, once each.
    const bool clip = model().clipOn.get();
    clickShown(*host, "settings-home-switch-clip");
    clickShown(*host, "settings-home-switch-clip");
    EXPECT_EQ(model().clipOn.get(), clip);
    EXPECT_EQ(logCount(std::string("clipboard: history ") + (clip ? "off" : "on")), 1);
    EXPECT_EQ(logCount(std::string("clipboard: history ") + (clip ? "on" : "off")), 1);

    const bool meetings = model().meetingsEnabled.get();
    clickShown(*host, "settings-home-switch-meet");
    EXPECT_EQ(model().meetingsEnabled.get(), !meetings);
    // Clicks again only when meetings began on, so that from either start they are switched on
    // exactly once and one offer is expected.
    if (meetings) {
        clickShown(*host, "settings-home-switch-meet");
    }
    EXPECT_EQ(meetingModelOffers.size(), 1u) << "switching meetings on offers the model";
}

} // namespace
} // namespace marlet
