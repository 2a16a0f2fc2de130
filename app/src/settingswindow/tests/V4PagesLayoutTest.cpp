/*
 * Checks the layout page's switch and the row that leads to the exceptions. The Cyrillic source is
 * taken away and given back through an environment variable, and `invalidate` follows each change
 * so that the languages are looked up again.
 */
#include "layout/LayoutSwitchSettings.hpp"
#include "layout/TypingFixLanguages.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "settingswindow/tests/V4PageFixture.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using V4PagesLayoutTest = testing::V4PageTest;

TEST_F(V4PagesLayoutTest, TheSwitchChangesNothingWithoutACyrillicSourceAndFlipsWithOne) {
    // Stands for no stored value, which is not the same as a stored false.
    const std::optional<bool> nothing;
    ASSERT_EQ(platform::Defaults::standard().boolValue(LayoutSwitchSettings::enabledKey), nothing);
    // Read and not assumed, so the test holds whichever way the setting starts: no change first,
    // then the opposite.
    const bool shown = model().layoutEnabled.get();
    platform::Environment::current().set("MARLET_NO_CYRILLIC_LAYOUT", "1");
    TypingFixLanguages::invalidate();
    auto host = page(&V4Pages::layout);
    clickRowControl(*host, "Fix the layout automatically");
    EXPECT_EQ(platform::Defaults::standard().boolValue(LayoutSwitchSettings::enabledKey), nothing);
    EXPECT_EQ(model().layoutEnabled.get(), shown);

    platform::Environment::current().set("MARLET_NO_CYRILLIC_LAYOUT", std::nullopt);
    TypingFixLanguages::invalidate();
    clickRowControl(*host, "Fix the layout automatically");
    EXPECT_EQ(platform::Defaults::standard().boolValue(LayoutSwitchSettings::enabledKey), !shown);
    EXPECT_EQ(model().layoutEnabled.get(), !shown);
}

TEST_F(V4PagesLayoutTest, TheLinkCountsAppsThenWordsAndOpensTheExceptionsWithoutAController) {
    // Three apps and no words: with the counts swapped the row would read 0 · 3.
    model().layoutExcludedApps.set({{"com.example.a", "A", std::nullopt, LayoutAppMode::normal},
                                    {"com.example.b", "B", std::nullopt, LayoutAppMode::normal},
                                    {"com.example.c", "C", std::nullopt, LayoutAppMode::normal}});
    model().layoutWordExclusions.set({});
    auto host = page(&V4Pages::layout, false);
    EXPECT_TRUE(has(*host, "3 · 0"));
    click(*host, "Layout exceptions");
    // The page was built without a controller, yet the click reaches the page state shared with
    // it.
    EXPECT_EQ(controller->v4State().page(), V4Page::exclusions);
}

} // namespace
} // namespace marlet
