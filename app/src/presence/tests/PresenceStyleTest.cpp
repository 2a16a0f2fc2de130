/*
 * Tests how the presence style is read from the defaults and how it maps to drop placements. The
 * stored style comes from a text value, with the plain drop as the fallback. The effective style
 * also depends on a global setting that hides the menu bar, and the tests change both stores
 * between reads to see that each call follows them.
 */
#include "presence/PresenceStyle.hpp"

#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace marlet {
namespace {

class PresenceStyleTest : public testing::AppTest {};

TEST_F(PresenceStyleTest, TheStoredStyleAndTheEffectiveOneWithAnAutoHidingMenuBar) {
    using enum PresenceStyle;
    const struct {
        std::optional<std::string> storedRaw;
        PresenceStyle stored;
        PresenceStyle effectiveShown;
        PresenceStyle effectiveAutoHidden;
    } cases[] = {
        {std::nullopt, drop, drop, barIcon},
        {"drop", drop, drop, barIcon},
        {"Drop", drop, drop, barIcon},
        {"ladder", drop, drop, barIcon},
        {"dropBottomLeft", dropBottomLeft, dropBottomLeft, dropBottomLeft},
        {"dropBottomRight", dropBottomRight, dropBottomRight, dropBottomRight},
        {"barIcon", barIcon, barIcon, barIcon},
    };
    auto& defaults = platform::Defaults::standard();
    auto global = platform::Defaults::suite(platform::Defaults::globalDomain);
    ASSERT_TRUE(global);
    for (const auto& c : cases) {
        const std::string label = c.storedRaw.value_or("(none)");
        if (c.storedRaw) {
            ASSERT_TRUE(defaults.set(PresenceStyles::key, *c.storedRaw));
        } else {
            // The rows share one store, so the row without a value has to remove the key and not
            // merely skip the write.
            ASSERT_TRUE(defaults.remove(PresenceStyles::key));
        }
        ASSERT_TRUE(global->set("_HIHideMenuBar", false));
        EXPECT_EQ(PresenceStyles::stored(), c.stored) << label;
        EXPECT_EQ(PresenceStyles::effective(), c.effectiveShown) << label;
        ASSERT_TRUE(global->set("_HIHideMenuBar", true));
        // The stored style is read again to show that hiding the menu bar changes the effective
        // style alone. A stored drop stays drop while the effective one becomes barIcon; the
        // bottom corners keep their style.
        EXPECT_EQ(PresenceStyles::stored(), c.stored) << label;
        EXPECT_EQ(PresenceStyles::effective(), c.effectiveAutoHidden) << label;
    }
}

TEST_F(PresenceStyleTest, TheDropStylesMapInOrderOntoThePlacements) {
    const struct {
        PresenceStyle style;
        std::string_view raw;
        std::optional<DropPlacement> placement;
        std::string_view placementRaw;
        bool bottom;
    } cases[] = {
        {PresenceStyle::drop, "drop", DropPlacement::top, "top", false},
        {PresenceStyle::dropBottomLeft, "dropBottomLeft", DropPlacement::bottomLeft, "bottomLeft", true},
        {PresenceStyle::dropBottomRight, "dropBottomRight", DropPlacement::bottomRight, "bottomRight", true},
        {PresenceStyle::barIcon, "barIcon", std::nullopt, "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PresenceStyles::rawValue(c.style), c.raw);
        EXPECT_EQ(PresenceStyles::fromRawValue(c.raw), c.style);
        EXPECT_EQ(PresenceStyles::placement(c.style), c.placement) << c.raw;
        // The bar icon has no placement, so the empty text and the flag in its row are not
        // compared.
        if (c.placement) {
            EXPECT_EQ(DropPlacements::rawValue(*c.placement), c.placementRaw);
            EXPECT_EQ(DropPlacements::fromRawValue(c.placementRaw), c.placement);
            EXPECT_EQ(DropPlacements::isBottom(*c.placement), c.bottom) << c.raw;
        }
    }
    // Names are matched by exact case. The stored "Drop" above could not show this, since the
    // fallback is drop as well.
    EXPECT_FALSE(PresenceStyles::fromRawValue("BarIcon"));
    EXPECT_FALSE(DropPlacements::fromRawValue("bottom"));
}

} // namespace
} // namespace marlet
