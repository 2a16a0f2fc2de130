/*
 * Drives the desktop's open panels through a cancelled run and a scripted one, then compares the
 * recorded requests. Each panel is opened through one lambda, which adds an unanswered slot,
 * begins the panel, and lets the idle loop deliver the completion into that slot.
 */
#include "platform/desktop/Desktop.hpp"
#include "tests/support/DesktopTest.hpp"

#include <gtest/gtest.h>

namespace marlet::platform {
namespace {

using Answer = std::optional<std::optional<std::filesystem::path>>;

class OpenPanelsTest : public testing::DesktopTest {};

TEST_F(OpenPanelsTest, PanelsEndAsScriptedOnALaterTurnAndAreRecordedWithTheirOptions) {
    std::shared_ptr<Window> window = desktop.windows().create({.title = "Settings"});
    const OpenPanels::Options options{.title = "Choose",
                                      .prompt = "Add",
                                      .message = "",
                                      .allowedContentTypes = {"com.apple.application-bundle"},
                                      .allowsMultipleSelection = false,
                                      .canChooseDirectories = false,
                                      .directory = "/Applications"};
    std::vector<Answer> answers;
    const auto open = [&](const std::shared_ptr<Window>& on) {
        answers.emplace_back();
        // The completion keeps an index, not a reference to the slot, because a later emplace_back
        // may reallocate the vector and leave such a reference dangling.
        desktop.openPanels().begin(
            options, on, [&answers, at = answers.size() - 1](auto chosen) { answers[at] = chosen; });
        EXPECT_FALSE(answers.back()) << "the panel is not modal";
        clock.runUntilIdle();
    };
    open(window);
    desktop.openPanels().script("/Applications/Editor.app");
    open(nullptr);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], Answer(std::optional<std::filesystem::path>())) << "cancelled until scripted";
    EXPECT_EQ(answers[1], Answer(std::filesystem::path("/Applications/Editor.app")));
    // A sheet is recorded under its window's number, and a panel begun with a null window under 0.
    EXPECT_EQ(desktop.openPanels().requests(),
              (std::vector<OpenPanels::Request>{{options, window->number()}, {options, 0}}));
}

} // namespace
} // namespace marlet::platform
