/*
 * Runs save panels through their default, accepted and accepted-without-path endings and checks
 * the requests they leave behind. The fixture's helper begins a panel, proves that begin returns
 * before the completion, and runs the clock until idle to collect the answer.
 */
#include "platform/desktop/Desktop.hpp"
#include "tests/support/DesktopTest.hpp"

#include <gtest/gtest.h>

namespace marlet::platform {
namespace {

using Answer = std::optional<std::optional<std::filesystem::path>>;
// The outer optional is set and the inner one empty: the completion ran without a path. A default
// Answer means it has not run at all.
const Answer noFile{std::optional<std::filesystem::path>()};

class SavePanelsTest : public testing::DesktopTest {
protected:
    // Opens a panel and returns what reached its completion after the main queue ran, if anything.
    Answer answer(const std::shared_ptr<Window>& on) {
        Answer got;
        // The completion writes into a local by reference, so it must run before this helper
        // returns.
        desktop.savePanels().begin({"a.png", {"public.png"}}, on, [&](auto path) { got = path; });
        EXPECT_FALSE(got) << "the panel is not modal";
        clock.runUntilIdle();
        return got;
    }
};

TEST_F(SavePanelsTest, PanelsEndAsScriptedAndAreRecordedWithTheirWindow) {
    std::shared_ptr<Window> window = desktop.windows().create({.title = "Settings"});
    EXPECT_EQ(answer(window), noFile) << "cancelled by default";
    desktop.savePanels().script(SavePanels::Answer::ok, "/chosen/a.png");
    EXPECT_EQ(answer(nullptr), Answer(std::filesystem::path("/chosen/a.png")));
    desktop.savePanels().script(SavePanels::Answer::okWithoutPath);
    // An accepted panel without a path reaches the completion exactly as a cancelled one does.
    EXPECT_EQ(answer(window), noFile);
    std::vector<SavePanels::Request> requests = desktop.savePanels().requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], (SavePanels::Request{{"a.png", {"public.png"}}, window->number()}));
    EXPECT_EQ(requests[1].sheetWindow, 0) << "free-standing";
}

} // namespace
} // namespace marlet::platform
