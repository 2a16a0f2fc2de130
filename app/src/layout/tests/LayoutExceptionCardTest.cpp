/*
 * Checks the small card that confirms a word was added to the exceptions or removed from them. A
 * confirmation goes through the clock's queue and shows a panel for 2.5 seconds, unless the
 * setting or the build turns cards off; show puts the panel up at once. The controller is shared
 * by the whole process, so each test hides its card at the end. The tests read the panel's text,
 * window traits, position and drawing.
 */
#include "design/Water.hpp"
#include "layout/LayoutExceptionCardController.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/HostingWindow.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>

namespace marlet {
namespace {

using Change = LayoutExceptionCardController::Change;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LayoutExceptionCardTest : public testing::LayoutTest {
protected:
    LayoutExceptionCardController& cards = LayoutExceptionCardController::shared();

    // The expected log lines quote the word itself, so logging of user text is turned on.
    LayoutExceptionCardTest() { (void)platform::Defaults::standard().set("logUserText", true); }
    void TearDown() override {
        // The shared controller outlives the test, so its card goes before the base fixture is
        // torn down.
        cards.hide();
        LayoutTest::TearDown();
    }
    // The card on screen now, if any.
    platform::ui::HostingWindow* shown() {
        const auto& panel = cards.panel();
        return panel && panel->window().isVisible() ? panel.get() : nullptr;
    }
};

TEST_F(LayoutExceptionCardTest, ACardShowsItsFullLifetimeAndANewerOneReplacesIt) {
    cards.confirm("npm", Change::added);
    clock.runUntilIdle();
    ASSERT_NE(shown(), nullptr);
    EXPECT_NE(shown()->findText("«npm» — в исключениях"), nullptr) << shown()->dump();
    // Keeps hold of the first panel so that it can still be asked about after the controller has
    // moved on.
    const auto first = cards.panel();
    clock.advance(2.0);
    cards.confirm("json", Change::removed);
    clock.advance(0.001);
    ASSERT_NE(shown(), nullptr);
    EXPECT_FALSE(first->window().isVisible()) << "the card before is taken off screen";
    EXPECT_NE(shown()->findText("«json» — убрано из исключений"), nullptr);
    // Now at 4.401 s, past 2.5 s, when the first card was due to go. If its timer still ran, it
    // would take the second card down early. That card came at 2.0 s and ends at 4.5 s, just
    // before the next check at 4.501 s.
    clock.advance(2.4);
    EXPECT_NE(shown(), nullptr) << "the second card stays its full 2.5 s";
    clock.advance(0.1);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_THAT(logLinesStarting("layout/exception-card: "),
                ElementsAre("layout/exception-card: added [3 chars: npm]",
                            "layout/exception-card: removed [4 chars: json]"));
}

TEST_F(LayoutExceptionCardTest, TheCardIsAClickThroughPanelInTheCornerOfTheScreenUnderThePointer) {
    cards.show("npm", Change::added);
    ASSERT_NE(shown(), nullptr);
    const platform::Window& window = shown()->window();
    EXPECT_TRUE(window.ignoresMouseEvents());
    EXPECT_FALSE(window.canBecomeKey());
    EXPECT_EQ(window.level(), 25);
    EXPECT_EQ(window.collectionBehavior(), 273u);
    const auto screen =
        desktop.screens().screenContaining(desktop.screens().flipped(desktop.inputEvents().mouseLocation()));
    ASSERT_TRUE(screen.has_value());
    const platform::Rect frame = window.frame();
    EXPECT_EQ(frame.origin, (platform::Point{screen->visibleFrame.maxX() - frame.size.width - 16,
                                             screen->visibleFrame.minY() + 16}));
    EXPECT_GE(frame.size.width, 180);

    // The expected colours are resolved from the palette, so a change of palette does not break
    // the patterns below.
    const Water water(false, MarletMaterialPalette::current(), false);
    const platform::ui::Environment light;
    auto hex = [&](platform::ui::Color c) { return light.resolve(c).hex(); };
    for (const std::string& pattern :
         {std::string("clip=rounded-rectangle\\(12\\)"), std::string("insets=10,14,10,14"),
          "text \"«npm» — в исключениях\" \\([^)]*\\) font=12 fg=" + hex(water.ink()),
          "rounded-rectangle\\(12 continuous\\) \\([^)]*\\) stroke=" + hex(water.wash()) + " width=0.5"}) {
        EXPECT_TRUE(std::regex_search(shown()->dump(), std::regex(pattern))) << pattern << "\n"
                                                                             << shown()->dump();
    }

    desktop.screens().setScreens({});
    cards.show("npm", Change::removed);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->window().frame().origin, (platform::Point{0, 0})) << "no screen at all";
}

TEST_F(LayoutExceptionCardTest, TheSettingAndTheBuildDecide) {
    EXPECT_TRUE(LayoutExceptionCardController::isEnabled());
    (void)platform::Defaults::standard().set("layoutExceptionCard", false);
    EXPECT_FALSE(LayoutExceptionCardController::isEnabled());
    cards.confirm("npm", Change::added);
    clock.runUntilIdle();
    // There is no panel at all, not just a hidden one.
    EXPECT_EQ(cards.panel(), nullptr);
    (void)platform::Defaults::standard().remove("layoutExceptionCard");
    // The setting was removed just above, so only the bundle identifier can turn the card off now.
    bundle.setInfo(platform::Json{{"CFBundleIdentifier", "com.marlet.dev"}});
    EXPECT_FALSE(LayoutExceptionCardController::isEnabled());
    cards.confirm("npm", Change::added);
    clock.runUntilIdle();
    EXPECT_EQ(cards.panel(), nullptr);
    // A confirmation that is refused leaves no log line either.
    EXPECT_THAT(logLinesStarting("layout/exception-card: "), IsEmpty());
}

} // namespace
} // namespace marlet
