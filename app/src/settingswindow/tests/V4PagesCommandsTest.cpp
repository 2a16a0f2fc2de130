/*
 * Flips the switches of the voice commands page and types into its signature editor, then compares
 * the model with the stored defaults. The page comes in two forms: built a single time, to show
 * that a switch reads its value at the flip, and through the fixture's page(), which can also
 * leave the controller out. Without a controller the presses and the typing must change neither
 * the model nor the store.
 */
#include "ai/ReplyProfiles.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "settingswindow/tests/V4PageFixture.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;

class V4PagesCommandsTest : public testing::V4PageTest {
protected:
    V4PagesCommandsTest() {
        platform::Environment::current().set("MARLET_STAND_MIC", std::nullopt);
        desktop.permissions().setMicrophoneStatus(platform::Permissions::MicrophoneStatus::authorized);
    }
    // The page built once and never again, so a switch acts on what it reads at the flip alone.
    std::shared_ptr<ui::HostingWindow> builtOnce() {
        return show(pages(controller.get()).commands(), {{0, 0}, {640, 1500}});
    }
    std::optional<std::string> storedSignature() {
        return platform::Defaults::standard().string(ReplyProfiles::signatureKey);
    }
    void typeIntoSignature(ui::HostingWindow& host, std::string_view text) {
        // The click puts the focus in the editor before the keys are sent. Typing goes on after
        // the text already there: "A" and then "nna" give "Anna".
        click(host, "prefs-signature-text");
        typeText(text);
    }
};

TEST_F(V4PagesCommandsTest, TheSwitchesActOnTheValueAtTheFlipNotAtTheBuild) {
    ASSERT_TRUE(model().commandKey.get());
    ASSERT_FALSE(model().globalSignatureEnabled.get());
    auto host = builtOnce();
    // The build saw the signature off. A switch that kept that value would write on at both flips;
    // reading it at the flip gives on, then off.
    clickRowControl(*host, "Email signature");
    EXPECT_TRUE(model().globalSignatureEnabled.get());
    clickRowControl(*host, "Email signature");
    EXPECT_FALSE(model().globalSignatureEnabled.get());

    // Copied before the first flip, since switching voice commands off empties the model's key and
    // there would be nothing left to compare with.
    const std::optional<ShortcutBinding> key = model().commandKey.get();
    clickRowControl(*host, "Voice commands");
    EXPECT_FALSE(model().commandKey.get());
    clickRowControl(*host, "Voice commands");
    EXPECT_EQ(model().commandKey.get(), key) << "the same shortcut comes back";
}

TEST_F(V4PagesCommandsTest, EachSignatureEditIsStoredAtOnceAndKeptWhileTheSignatureIsOff) {
    controller->setSignatureEnabled(true);
    auto host = page(&V4Pages::commands);
    ASSERT_TRUE(has(*host, "For example:\nName, role\nCompany"));
    typeIntoSignature(*host, "A");
    EXPECT_EQ(storedSignature(), "A");
    typeIntoSignature(*host, "nna");
    EXPECT_EQ(storedSignature(), "Anna");
    EXPECT_FALSE(has(*host, "For example:\nName, role\nCompany"));

    // Off and on again: the editor must come back with the text, and the stored signature must
    // outlive the time it was off.
    clickRowControl(*host, "Email signature");
    clickRowControl(*host, "Email signature");
    ASSERT_TRUE(host->find("prefs-signature-editor"));
    EXPECT_TRUE(has(*host, "Anna"));
    EXPECT_EQ(storedSignature(), "Anna");
}

TEST_F(V4PagesCommandsTest, WithoutAControllerNothingStoresAndATypedSignatureIsDropped) {
    controller->setSignatureEnabled(true);
    controller->setSignature("Anna");
    // These two are remembered rather than assumed, so the test holds whatever values they start
    // with.
    const bool selection = model().selectionActionsEnabled.get();
    const bool autoInsert = model().autoInsertOn.get();
    auto host = page(&V4Pages::commands, false);
    typeIntoSignature(*host, "X");
    EXPECT_EQ(model().globalSignature.get(), "Anna");
    EXPECT_EQ(storedSignature(), "Anna");
    for (const char* label :
         {"Voice commands", "Actions for selected text", "Insert the reply right away", "Email signature"}) {
        clickRowControl(*host, label);
    }
    click(*host, "My ChatGPT");
    EXPECT_TRUE(model().commandKey.get());
    EXPECT_EQ(model().selectionActionsEnabled.get(), selection);
    EXPECT_EQ(model().autoInsertOn.get(), autoInsert);
    EXPECT_TRUE(model().globalSignatureEnabled.get());
    EXPECT_EQ(model().commandRoute.get(), ScreenCommandRoute::currentCloud);
}

} // namespace
} // namespace marlet
