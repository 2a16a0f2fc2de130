/*
 * Applies a presence style and checks which of two forms it takes on the fixture's desktop: a drop
 * with hover zones, or a status item without them. The style goes into the standard defaults,
 * either directly or through select, and the outcome is read back from the status bar,
 * DropPresence and QuickPanelController. Those are reached through shared objects, so a style has
 * to undo what the one before it put up.
 */
#include "platform/desktop/StatusBar.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "presence/DropPresence.hpp"
#include "presence/PresenceStyle.hpp"
#include "quick/QuickPanelController.hpp"
#include "shell/AppState.hpp"
#include "shell/tests/ShellTest.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace marlet {
namespace {

class PresenceStyleApplyTest : public testing::ShellTest {
protected:
    PresenceStyleApplyTest() { platform::gpu::GpuSwitches::current().noDevice = true; }
    // ASSERT_TRUE returns from this helper alone, so a failed write is recorded but the test body
    // goes on.
    static void setAutoHide(bool on) {
        ASSERT_TRUE(platform::Defaults::suite(platform::Defaults::globalDomain)->set("_HIHideMenuBar", on));
    }
    // Binding the reference calls AppState::shared() while the fixture is built, ahead of the
    // constructor's body and of any style.
    AppState& state = AppState::shared();
};

TEST_F(PresenceStyleApplyTest, ApplyShowsTheDropWithItsHoverZonesOrTheIconWithTheDropUnderIt) {
    using Kind = DropPresentationSource::Kind;
    // The rows run one after another on the same state, so they also cover the changes from drop
    // to icon and back. A stored "drop" with auto-hide on ends as the status item, while
    // "dropBottomLeft" with auto-hide on stays a drop.
    const struct {
        std::optional<std::string> stored;
        bool autoHide;
        bool statusItem;
        Kind source;
        std::optional<DropPlacement> zones;
    } cases[] = {
        {std::nullopt, false, false, Kind::presence, DropPlacement::top},
        {"drop", true, true, Kind::statusItem, std::nullopt},
        {"dropBottomLeft", true, false, Kind::presence, DropPlacement::bottomLeft},
        {"dropBottomRight", false, false, Kind::presence, DropPlacement::bottomRight},
        {"barIcon", false, true, Kind::statusItem, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string label = c.stored.value_or("(none)");
        if (c.stored) {
            ASSERT_TRUE(platform::Defaults::standard().set(PresenceStyles::key, *c.stored));
        } else {
            ASSERT_TRUE(platform::Defaults::standard().remove(PresenceStyles::key));
        }
        setAutoHide(c.autoHide);
        PresenceStyles::apply();
        EXPECT_EQ(desktop.statusBar().items().size(), c.statusItem ? 1u : 0u) << label;
        EXPECT_EQ(DropPresence::shared().source().kind, c.source) << label;
        EXPECT_EQ(QuickPanelController::shared().hoverZonePlacement(), c.zones) << label;
        if (c.source == Kind::presence) {
            EXPECT_EQ(DropPresence::shared().source().placement, c.zones) << label;
            EXPECT_FALSE(DropPresence::shared().slots().empty()) << label;
        } else {
            EXPECT_TRUE(DropPresence::shared().slots().empty()) << label << ": no drop while idle";
        }
    }
}

TEST_F(PresenceStyleApplyTest, SelectingAStyleStoresLogsAndAppliesIt) {
    PresenceStyles::select(PresenceStyle::barIcon);
    EXPECT_EQ(platform::Defaults::standard().string(PresenceStyles::key), "barIcon");
    EXPECT_EQ(logCount("presence: selected barIcon"), 1);
    EXPECT_EQ(desktop.statusBar().items().size(), 1u);
    // The icon from the first select is still up here, so this one must remove it as well as
    // install the zones.
    PresenceStyles::select(PresenceStyle::dropBottomRight);
    EXPECT_TRUE(desktop.statusBar().items().empty());
    EXPECT_EQ(QuickPanelController::shared().hoverZonePlacement(), DropPlacement::bottomRight);
}

} // namespace
} // namespace marlet
