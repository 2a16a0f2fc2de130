/*
 * Checks the two ways the model question is put: as a dialog over a visible settings window, or as
 * a plate in the screen corner when that window is miniaturised or there is none. The dialog waits
 * for the main queue, so nothing is answered until the clock runs, while the plate is up as soon
 * as `ask` returns. Both report through the same two callbacks, which the tests collect in order.
 */
#include "settings/models/DictationModelChoicePanel.hpp"

#include "design/MarletDialog.hpp"
#include "design/MarletDialogPanel.hpp"
#include "models/DictationModelCopy.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Text.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace KeyCode = platform::KeyCode;

class DictationModelChoicePanelTest : public testing::AppUiTest {
protected:
    DictationModelChoicePanel& panel = DictationModelChoicePanel::shared();
    std::vector<std::string> answers;
    std::shared_ptr<platform::ui::HostingWindow> settings = show(platform::ui::Text::verbatim("Settings"));

    // The name goes into each answer, so a test can tell which question was answered as well as
    // how. The callbacks copy it because they run after this call has returned.
    void ask(const std::string& name, std::shared_ptr<platform::Window> anchor) {
        panel.showPlate(
            InterfaceText::verbatim("Dictation in Japanese"),
            {DictationModelCopy::question("ja"), InterfaceText(), InterfaceText::verbatim("Loss")},
            InterfaceText::verbatim("OK"), InterfaceText::verbatim("Keep as it was"), std::move(anchor),
            [this, name] { answers.push_back(name + " accept"); },
            [this, name] { answers.push_back(name + " decline"); });
    }
    // Runs the main queue with the person pressing `key` in the dialog that comes.
    void answerWith(std::uint16_t key) {
        // The key press is registered before the queue runs, since the modal dialog holds that run
        // until it is answered. The clock first passes `returnArmDelay`, so that Return counts as
        // an answer.
        desktop.application().whenNextModalRuns([this, key] {
            clock.advance(MarletDialogPanel::returnArmDelay);
            tapKey(key);
        });
        clock.runUntilIdle();
    }
};

TEST_F(DictationModelChoicePanelTest, OverAVisibleSettingsWindowReturnAcceptsAndEscapeDeclines) {
    ask("first", settings->sharedWindow());
    EXPECT_TRUE(answers.empty());
    answerWith(KeyCode::returnKey);
    ask("second", settings->sharedWindow());
    answerWith(KeyCode::escape);
    EXPECT_EQ(answers, (std::vector<std::string>{"first accept", "second decline"}));
    EXPECT_EQ(panel.window(), nullptr);
    EXPECT_EQ(logCount("model choice: question shown as a dialog over Settings"), 2);
}

TEST_F(DictationModelChoicePanelTest, ADismissalBeforeTheMainQueueRunsShowsNothing) {
    // The count runs on across presentations, so the test compares it with its earlier value
    // rather than with zero.
    auto before = MarletDialog::presentationCount();
    ask("gone", settings->sharedWindow());
    panel.dismiss();
    clock.runUntilIdle();
    EXPECT_EQ(MarletDialog::presentationCount(), before);
    EXPECT_TRUE(answers.empty());
}

TEST_F(DictationModelChoicePanelTest, AMiniaturisedSettingsWindowGetsTheCornerPlateAndOnlyTheLatestAnswers) {
    settings->window().miniaturize();
    ask("first", settings->sharedWindow());
    auto first = panel.window();
    ASSERT_NE(first, nullptr);
    // A null anchor leads to the plate as well. The new question replaces the first, whose window
    // must be hidden by then.
    ask("second", nullptr);
    auto second = panel.window();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first->window().isVisible());

    auto screen = platform::Desktop::current().screens().mainScreen();
    ASSERT_TRUE(screen);
    const auto& visible = screen->visibleFrame;
    const auto frame = second->window().frame();
    // The inset is written out as 20, so a change to `cornerInset` shows up here.
    EXPECT_DOUBLE_EQ(frame.origin.x, visible.origin.x + visible.size.width - frame.size.width - 20);
    EXPECT_DOUBLE_EQ(frame.origin.y, visible.origin.y + 20);
    EXPECT_EQ(second->window().level(), platform::WindowLevel::popUpMenu);
    EXPECT_EQ(second->window().collectionBehavior(), 273U);

    click(*second, "plate-accept");
    // The replaced question reports nothing, not even a decline; a stray answer from it would make
    // this list longer.
    EXPECT_EQ(answers, std::vector<std::string>{"second accept"});
    EXPECT_EQ(panel.window(), nullptr);
    EXPECT_FALSE(second->window().isVisible());
}

} // namespace
} // namespace marlet
