// The settings window's Dictation page on the dictation desk: the text format switches pressed on the
// page change how the next dictation lands in the editor.

#include "dictation/DictationOutputFormat.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "settings/V4Page.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"

#include <gtest/gtest.h>
#include <optional>

using namespace marlet;
using marlet::testing::DictationDesk;

namespace {

class SettingsDictationEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(desk.ready()) << "the recognition worker never said it was ready"; }

    // Presses the view with this identifier in the settings window, as the person clicks it, scrolling
    // the page down to it first.
    void press(std::string_view identifier) {
        platform::ui::HostingWindow& host = *PrefsWindow::shared().host();
        auto center = [&]() -> std::optional<platform::Point> {
            const platform::ui::Node* node = host.find(identifier);
            if (!node) {
                return std::nullopt;
            }
            const platform::Rect frame = node->frame();
            return platform::Point{frame.minX() + frame.size.width / 2, frame.minY() + frame.size.height / 2};
        };
        ASSERT_TRUE(center()) << identifier << " in\n" << host.dump();
        desk.desktop.inputEvents().moveMouse(host.screenPoint({600, 400}));
        for (int turn = 0; turn < 40 && center()->y > host.window().frame().size.height - 60; ++turn) {
            desk.desktop.inputEvents().scroll(-40);
            desk.clock.runUntilIdle();
        }
        desk.desktop.inputEvents().click(host.screenPoint(*center()));
        desk.clock.runUntilIdle();
    }

    DictationDesk desk;
};

TEST_F(SettingsDictationEndToEndTest, BothTextFormatSwitchesOnDropTheLeadingCapitalAndTheFinalFullStop) {
    PrefsWindow::shared().show(V4Page::dictation);
    desk.clock.runUntilIdle();
    press("prefs-format-dictationNoLeadingCapital");
    press("prefs-format-dictationNoFinalPeriod");
    ASSERT_EQ(platform::Defaults::standard().boolValue(DictationOutputFormat::noLeadingCapitalKey), true);
    ASSERT_EQ(platform::Defaults::standard().boolValue(DictationOutputFormat::noFinalPeriodKey), true);
    PrefsWindow::shared().host()->window().close();
    desk.clock.runUntilIdle();
    ASSERT_TRUE(desk.scenario.click(desk.editor(), 0)) << "the person clicks back into the editor";

    ASSERT_TRUE(desk.dictate("Send it today.")) << desk.logTextSinceMark();
    EXPECT_EQ(desk.editorText(), "send it today") << desk.logTextSinceMark();
}

} // namespace
