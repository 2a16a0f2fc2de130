// A quick action from a double-click to the replaced word: the app launched in this process on the
// stand-in desktop, the stand-in gateway answering for a signed-in person who agreed to send.
#include "ai/tests/SignedInGateway.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/TextField.hpp"
#include "platform/desktop/Window.hpp"
#include "quick/CloudActionHistory.hpp"
#include "quick/CloudResultWindow.hpp"
#include "quick/QuickActionBarMetrics.hpp"
#include "quick/QuickActionPanelController.hpp"
#include "quick/QuickActionsController.hpp"
#include "screenreply/ScreenReplyActivity.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"

#include <algorithm>
#include <gtest/gtest.h>

using namespace marlet;

namespace {

// Takes one word through selection, the bar, the cloud answer and the write-back, checking the
// visible state at each stage. SetUp signs in and fills both the field and the pasteboard, so the
// end of the test can show that one word changed and the pasteboard did not. The stages depend on
// each other: the double-click gives the bar its selection, the selection feeds the action, and
// the result window must have the keyboard before the shortcut is pressed. Fixed delays are
// stepped on the manual clock, while waits for the gateway go through `settle`.
class QuickActionsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desk.ready()) << "the recognition worker never said it was ready";
        cloud.signIn(desk.clock);
        field = desk.editor()->focusedField();
        desk.editor()->modify([&] { field->setValue("see you tomorrow then"); });
        desk.desktop.pasteboard().writeStringFrom(0, "kept on the pasteboard");
        desk.clock.runUntilIdle();
    }
    // The middle of the characters [from, from + length) of the field, where a click lands.
    platform::Point middleOf(std::int64_t from, std::int64_t length) {
        platform::Rect bounds;
        // The lambda fills `bounds` by reference, and the return below relies on that having
        // happened when `modify` comes back. If the field gives no rectangle, `bounds` keeps its
        // initial value.
        desk.editor()->modify([&] {
            auto value = field->readParameterized("AXBoundsForRange",
                                                  platform::AXValue(platform::AXRange{from, length}));
            if (const platform::Rect* rect = value ? value->get<platform::Rect>() : nullptr) {
                bounds = *rect;
            }
        });
        return {bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2};
    }
    // The main loop and the manual clock in small steps until `done` holds, the gateway's answer
    // given the real time it takes.
    bool settle(const std::function<bool()>& done) { return desk.pace(done, 20); }

    marlet::testing::DictationDesk desk;
    // Declared after `desk` because its initialiser calls `desk.home()`. Members are destroyed in
    // reverse order, so the gateway goes before the desk.
    marlet::testing::SignedInGateway cloud{desk.home() / "gateway"};
    std::shared_ptr<platform::TextField> field;
};

TEST_F(QuickActionsEndToEndTest, ADoubleClickedWordIsImprovedAndWrittenBack) {
    // The answer is set up before the action runs: first the streamed piece, then the complete
    // fields, both carrying the same word.
    cloud.answerWithStream(
        {"tonight"},
        {{"text", "tonight"}, {"output_language", "en"}, {"needs_confirmation", false}, {"warning", ""}});
    auto& bar = QuickActionPanelController::shared();
    desk.markLog();
    // In "see you tomorrow then" the word "tomorrow" starts at offset 8 and is 8 characters long,
    // so (8, 8) aims at its middle. The final 2 makes it a double-click.
    desk.desktop.inputEvents().click(middleOf(8, 8), platform::MouseButton::left, 2);
    desk.clock.advance(0.11);
    EXPECT_EQ(bar.state(), QuickActionPanelController::State::hidden) << "the probe waits 0.12 s";
    // Brings the total to 0.13 s, just past the 0.12 s wait, so the probe may now begin.
    desk.clock.advance(0.02);
    ASSERT_TRUE(settle([&] { return bar.state() == QuickActionPanelController::State::collapsed; }));
    const auto lines = desk.logSinceMark();
    EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string& line) {
        return line.starts_with("Quick Actions: probe ") &&
               line.find(" look=0 selection ") != std::string::npos;
    }));
    ASSERT_TRUE(bar.selection());
    EXPECT_EQ(bar.selection()->text, "tomorrow");
    EXPECT_EQ(bar.window()->frame().size, (platform::Size{96, 96}));

    // Hovering the bead expands the bar: copy, improve, translate, more.
    const platform::Rect collapsed = bar.window()->frame();
    // The window's frame counts y from the bottom of the screen and pointer events count from the
    // top, hence `flipped`. The accessibility bounds used for the click already count from the top
    // and go in unchanged.
    desk.desktop.inputEvents().moveMouse(desk.desktop.screens().flipped(
        {collapsed.minX() + collapsed.size.width / 2, collapsed.minY() + collapsed.size.height / 2}));
    desk.clock.runUntilIdle();
    ASSERT_EQ(bar.state(), QuickActionPanelController::State::actions);
    // `actions()` holds just these two, while copy and more are also drawn, so the width below is
    // worked out from four buttons.
    EXPECT_EQ(bar.actions(), (std::vector<QuickActionID>{QuickActionID::improve, QuickActionID::translate}));
    // At least 398 pt: the bundled font's titles may ask for more.
    const std::vector<QuickActionID> shown{QuickActionID::copy, QuickActionID::improve,
                                           QuickActionID::translate, QuickActionID::more};
    EXPECT_EQ(bar.window()->frame().size, (platform::Size{QuickActionBarMetrics::barWidth(shown), 44}));
    EXPECT_GE(bar.window()->frame().size.width, 398);

    // Starts the action directly with the bar's selection instead of clicking its button. The next
    // check follows without moving the clock, so the card must have its owner by the time `run`
    // returns.
    QuickActionsController::shared().run(QuickActionID::improve, *bar.selection());
    EXPECT_TRUE(ScreenReplyActivity::shared().hasOwner()) << "the waiting card";
    auto& results = CloudResultWindow::shared();
    ASSERT_TRUE(settle([&] { return results.isShowingResult(); })) << cloud.gateway.program().standardError();
    ASSERT_TRUE(results.request());
    EXPECT_EQ(results.request()->text, "tonight");
    EXPECT_EQ(results.request()->primaryTitle.resolved(), "Заменить");

    EXPECT_TRUE(results.isKeyWindow()) << "the result window takes the keyboard";
    ASSERT_TRUE(desk.scenario.press("cmd+return"));
    // Compares the whole text, so replacing too much or too little around "tomorrow" fails as
    // well.
    ASSERT_TRUE(settle([&] { return desk.editorText() == "see you tonight then"; }))
        << desk.editorText() << "\n"
        << [&] {
               std::string all;
               for (const auto& line : desk.logSinceMark()) {
                   all += line + "\n";
               }
               return all;
           }();
    // Waited for separately, since the old contents may return only after the field has changed.
    ASSERT_TRUE(settle([&] { return desk.desktop.pasteboard().string() == "kept on the pasteboard"; }))
        << "the pasteboard comes back";
    const auto& history = CloudActionHistory::shared().items();
    // Stops here when the history is empty, because `front()` on an empty container is undefined.
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.front().text, "tonight");
}

} // namespace
