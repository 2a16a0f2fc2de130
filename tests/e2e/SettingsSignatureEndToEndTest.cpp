// The e-mail signature as a person writes it in the settings window: switched on on the Voice commands
// page, typed into its box letter by letter, each edit found in the defaults file at once, kept while
// the signature is off and shown again after the app launched anew in the same home.

#include "ai/ReplyProfiles.hpp"
#include "common/V4Text.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "settings/V4Page.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "tests/e2e/desk/SettingsDesk.hpp"

#include <gtest/gtest.h>
#include <string>

using namespace marlet;
using marlet::testing::SettingsDesk;

namespace {

class SettingsSignatureEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desk.app().ready()) << "the recognition worker never said it was ready";
    }

    void openVoiceCommandsPage() {
        ASSERT_TRUE(desk.openFromStatusMenu());
        ASSERT_TRUE(desk.clickInRail(V4Text::localized("Voice commands"))) << desk.window().dump();
        ASSERT_EQ(PrefsWindow::shared().v4State().page(), V4Page::commands);
    }
    void type(std::string_view text) {
        ASSERT_TRUE(desk.app().desktop.inputEvents().typeText(text));
        desk.app().clock.runUntilIdle();
    }
    std::string storedSignature() const {
        return desk.defaultsFile().value(ReplyProfiles::signatureKey, std::string("(none)"));
    }

    SettingsDesk desk;
};

TEST_F(SettingsSignatureEndToEndTest, EachEditIsStoredAtOnceAndTheTextOutlivesTheSwitchAndARelaunch) {
    ASSERT_NO_FATAL_FAILURE(openVoiceCommandsPage());
    EXPECT_EQ(desk.window().find("prefs-signature-text"), nullptr) << "the box shows only while it is on";
    ASSERT_TRUE(desk.click("prefs-signature-switch"));
    EXPECT_EQ(desk.defaultsFile().value(ReplyProfiles::signatureEnabledKey, false), true);
    ASSERT_TRUE(desk.click("prefs-signature-text")) << desk.window().dump();
    type("Anna");
    EXPECT_EQ(storedSignature(), "Anna");
    desk.app().desktop.inputEvents().tapKey(platform::KeyCode::returnKey);
    type("Marlet");
    EXPECT_EQ(storedSignature(), "Anna\nMarlet");

    ASSERT_TRUE(desk.click("prefs-signature-switch"));
    EXPECT_EQ(desk.window().find("prefs-signature-text"), nullptr);
    EXPECT_EQ(desk.defaultsFile().value(ReplyProfiles::signatureEnabledKey, true), false);
    EXPECT_EQ(storedSignature(), "Anna\nMarlet");

    desk.relaunch();
    ASSERT_TRUE(desk.app().ready());
    ASSERT_NO_FATAL_FAILURE(openVoiceCommandsPage());
    ASSERT_TRUE(desk.click("prefs-signature-switch"));
    ASSERT_NE(desk.window().find("prefs-signature-text"), nullptr);
    EXPECT_NE(desk.window().findText("Anna\nMarlet"), nullptr) << desk.window().dump();
}

} // namespace
