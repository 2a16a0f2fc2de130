/*
 * Checks the small floating panel that lists what is new in a developer build. Each test puts a
 * stamp into the bundle and calls refresh() on the shared controller, which decides from the stamp
 * and a stored preference whether there is a panel. The outcome is read from the window, the dump
 * of its views and the log.
 */
#include "common/BuildStamp.hpp"
#include "platform/foundation/Defaults.hpp"
#include "shell/BuildPanelController.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/UiTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

class BuildPanelTest : public testing::UiTestOn<testing::InstalledAppTest> {
protected:
    // Replaces the bundle's whole info, so keys from an earlier call are gone: stamp({}) after a
    // stamp with a what's-new line leaves no lines.
    void stamp(platform::Json extra) {
        platform::Json info{{"CFBundleIdentifier", "com.marlet"},
                            {"MarletBuildChannel", "developer"},
                            {"MarletBuildBranch", "claude/status-menu-abc1234"},
                            {"MarletBuildCommit", "abc1234"},
                            {"MarletBuildTime", "2026-12-17 19:00"}};
        if (extra.is_object()) {
            info.update(extra);
        }
        bundle.setInfo(info);
    }
    std::vector<std::string> panelLines() const { return logLinesStarting("build panel:"); }

    BuildPanelController& controller = BuildPanelController::shared();
};

TEST_F(BuildPanelTest, ADeveloperBuildShowsFourWhatsNewLinesInTheBottomRightCorner) {
    platform::Json lines;
    // Six lines go two beyond the four the panel shows, so both the cut and the "4 lines of 6" in
    // the log are exercised.
    for (int i = 0; i < 6; ++i) {
        lines["MarletWhatsNew" + std::to_string(i)] = "line " + std::to_string(i);
    }
    // Uncommitted edits put the "●" behind the branch label.
    lines["MarletBuildDirty"] = "1";
    stamp(lines);
    controller.refresh();
    clock.runUntilIdle();
    ASSERT_NE(controller.panel(), nullptr);
    auto& window = controller.panel()->window();
    EXPECT_TRUE(window.isVisible());
    const auto visible = desktop.screens().mainScreen()->visibleFrame;
    // The panel keeps 14 points from the right and the bottom edge, with y counted upwards. Four
    // lines make it 61 + 17 * 4 = 129 high.
    EXPECT_EQ(window.frame(),
              (platform::Rect{{visible.maxX() - 232 - 14, visible.minY() + 14}, {232, 61 + 17 * 4}}));
    EXPECT_EQ(window.level(), platform::WindowLevel::floating);
    EXPECT_EQ(window.alphaValue(), 0.96) << "the desktop shows faintly through";
    EXPECT_EQ(panelLines(), std::vector<std::string>{"build panel: shown (4 lines of 6)"});
    auto& host = *controller.panel();
    EXPECT_NE(host.findText(BuildStamp::shortBranchLabel() + " ●"), nullptr) << host.dump();
    EXPECT_NE(host.findText("· line 3"), nullptr);
    EXPECT_EQ(host.findText("· line 4"), nullptr);
    EXPECT_NE(host.dump().find("rounded-rectangle(10"), std::string::npos) << "a plate with rounded corners";
    // The close mark in the faintest label tint, light and dark.
    for (const auto& [scheme, tint] : {std::pair{platform::ui::ColorScheme::light, "fg=#0000001A"},
                                       std::pair{platform::ui::ColorScheme::dark, "fg=#FFFFFF1A"}}) {
        host.setAppearance(scheme);
        const std::string dump = host.dump();
        const auto mark = dump.find("\"xmark.circle.fill\"");
        ASSERT_NE(mark, std::string::npos);
        // Only the rest of the mark's own line is searched, so the same tint on another view
        // cannot satisfy the check.
        EXPECT_THAT(dump.substr(mark, dump.find('\n', mark) - mark), ::testing::HasSubstr(tint));
    }

    click(host, "build.panel.close");
    EXPECT_EQ(controller.panel(), nullptr);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(panelLines().back(), "build panel: closed for this session");
}

TEST_F(BuildPanelTest, NoPanelWhenSwitchedOffOrWithNothingNew) {
    stamp({{"MarletWhatsNew0", "line"}});
    // There is a line to show, so the preference alone keeps the panel away.
    platform::Defaults::standard().set(BuildStamp::buildPanelShownKey, false);
    controller.refresh();
    EXPECT_EQ(controller.panel(), nullptr);
    // Without the key the panel counts as switched on, as in the test above. The empty stamp is
    // then the one reason left.
    platform::Defaults::standard().remove(BuildStamp::buildPanelShownKey);
    stamp({});
    controller.refresh();
    EXPECT_EQ(controller.panel(), nullptr);
    EXPECT_TRUE(panelLines().empty());
}

} // namespace
} // namespace marlet
