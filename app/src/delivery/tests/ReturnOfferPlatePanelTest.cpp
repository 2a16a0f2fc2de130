/*
 * Tests the small floating plate that offers to insert the rest of a dictation: where it stands,
 * how its window behaves, what closes it and what it draws. The plate's state and its panel are
 * shared objects, so the fixture first records a remainder, and tests that show the plate several
 * times close it in between. Showing an offer makes the panel visible and installs a key monitor
 * and a timer; closing has to undo all of that. Drawing is checked through a text dump of the
 * view, with pictures written alongside.
 */
#include "delivery/ReturnOfferPlatePanel.hpp"

#include "common/AppLanguage.hpp"
#include "delivery/DictationRemainder.hpp"
#include "delivery/ReturnOfferPlate.hpp"
#include "delivery/ReturnOfferPlateCopy.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/Window.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "tests/support/AppUiTest.hpp"
#include "tests/support/VerbatimText.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using marlet::testing::operator""_words;

using platform::Rect;
using ::testing::HasSubstr;
using ::testing::Not;

class ReturnOfferPlatePanelTest : public testing::AppUiTest {
protected:
    // The record holds the delivered beginning and the undelivered rest. The rest has 15
    // characters counting its leading space, the number the plate displays later.
    ReturnOfferPlatePanelTest() {
        DictationRemainder::record(dictation, "Hello there", " world and more", false, std::nullopt,
                                   {dictation});
        clock.runUntilIdle();
    }
    void offer() {
        // The second callback reads the member at the time it is called, so a test can change the
        // answer after the plate is up.
        ReturnOfferPlate::shared().show(
            dictation, [] { return true; }, [this] { return owned; });
        clock.runUntilIdle();
    }
    // Looked up on each call through the shared panel, which must already have a window; call
    // offer() first.
    platform::ui::HostingWindow& host() { return *ReturnOfferPlatePanel::shared().window(); }
    platform::Rect frame() { return host().window().frame(); }

    // Initialised before the constructor body runs, which already passes it to the record.
    const std::string dictation = "Hello there world and more";
    bool owned = false;
};

// The plate keeps 16 points from the right and bottom of the visible area: 1440 - 364 - 16 = 1060
// and 80 + 16 = 96. Coordinates grow upwards.
TEST(ReturnOfferPlateCornerTest, ThePlateStandsInTheCornerAndAboveAVisibleResultWindow) {
    const platform::Size size{364, 56};
    struct Case {
        const char* name;
        Rect visible;
        std::optional<Rect> result;
        Rect expected;
    };
    // A result window overlapping that place lifts the plate to 8 points above its top, 96 + 300 +
    // 8 = 404. On the short screen this would give 16 + 290 + 8 = 314 and a top at 370, beyond
    // 320, so the plate is held at 320 - 56 = 264. The touching cases share an edge exactly, such
    // as 900 + 160 = 1060, and do not move it.
    const Case cases[] = {
        {"alone", {{0, 80}, {1440, 800}}, std::nullopt, {{1440 - 364 - 16, 96}, size}},
        {"a second screen", {{1440, 0}, {1920, 1050}}, std::nullopt, {{1440 + 1920 - 364 - 16, 16}, size}},
        {"a result window in the corner",
         {{0, 80}, {1440, 800}},
         Rect{{1000, 96}, {420, 300}},
         {{1060, 96 + 300 + 8}, size}},
        {"a short screen", {{0, 0}, {1440, 320}}, Rect{{1000, 16}, {420, 290}}, {{1060, 320 - 56}, size}},
        {"a result window elsewhere", {{0, 80}, {1440, 800}}, Rect{{0, 500}, {420, 300}}, {{1060, 96}, size}},
        // Edges that only touch do not overlap.
        {"a result window touching the plate's right edge", {{0, 80}, {1440, 800}}, Rect{{1424, 96}, {10, 50}},
         {{1060, 96}, size}},
        {"a result window touching its left edge", {{0, 80}, {1440, 800}}, Rect{{900, 96}, {160, 50}},
         {{1060, 96}, size}},
        {"a result window touching its bottom edge", {{0, 80}, {1440, 800}}, Rect{{1000, 46}, {420, 50}},
         {{1060, 96}, size}},
        {"a result window touching its top edge", {{0, 80}, {1440, 800}}, Rect{{1000, 152}, {420, 50}},
         {{1060, 96}, size}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReturnOfferPlatePanel::cornerFrame(size, c.visible, c.result), c.expected);
    }
}

TEST_F(ReturnOfferPlatePanelTest, AnOfferShowsOnTheScreenUnderThePointerWithoutTakingTheKeyboard) {
    platform::Screen second = platform::Screens::builtInDisplay();
    second.displayID = 9;
    second.frame = {{1512, 0}, {1920, 1080}};
    // The visible area starts at 40 and not at 0, so the check below can tell it from the full
    // frame.
    second.visibleFrame = {{1512, 40}, {1920, 1015}};
    auto screens = desktop.screens().screens();
    screens.push_back(second);
    desktop.screens().setScreens(screens);
    // x = 2000 lies between 1512 and 3432, on the second screen. The point is flipped because
    // mouse positions and screen frames measure y from opposite ends.
    moveMouse(desktop.screens().flipped({2000, 500}));
    offer();
    ASSERT_TRUE(ReturnOfferPlate::shared().offer());
    const Rect shown = frame();
    EXPECT_EQ(shown.maxX(), 1512 + 1920 - 16);
    EXPECT_EQ(shown.minY(), 40 + 16);
    EXPECT_EQ(shown.size.width, 364);
    auto& window = host().window();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isNonactivatingPanel());
    // The window can become neither key nor main, so the application being typed into keeps the
    // keyboard while the plate is up.
    EXPECT_FALSE(window.canBecomeKey());
    EXPECT_FALSE(window.canBecomeMain());
    EXPECT_EQ(window.level(), platform::WindowLevel::floating);
    EXPECT_EQ(window.collectionBehavior(), 0x111u);
    const platform::ui::HostingWindow::Style& style = host().style();
    EXPECT_TRUE(style.acceptsFirstMouse);
    EXPECT_FALSE(style.opaque);
    EXPECT_TRUE(style.hasShadow);
    EXPECT_FALSE(style.movableByWindowBackground);
    EXPECT_FALSE(style.hidesOnDeactivate);
    // Taken while the plate is showing, so it includes the plate's own monitor; the check at the
    // end expects one less.
    const auto monitors = desktop.inputEvents().globalMonitorCount();
    ASSERT_TRUE(ReturnOfferPlatePanel::shared().hasKeyMonitor());

    // The first offer is closed before the screens change, so the second one starts on the single
    // screen under the moved pointer.
    ReturnOfferPlate::shared().close(ReturnOfferPlate::Close::cross);
    desktop.screens().setScreens({platform::Screens::builtInDisplay()});
    moveMouse({200, 200});
    offer();
    // Makes the ownership callback answer no, so Insert must end in a refusal notice and not in
    // inserted text.
    owned = false;
    click(host(), "return-plate-insert");
    EXPECT_FALSE(desktop.application().isActive()) << "Insert does not activate the app";
    EXPECT_FALSE(ReturnOfferPlate::shared().offer());
    EXPECT_TRUE(ReturnOfferPlate::shared().state().notice) << "the field changed: the refusal notice";
    EXPECT_TRUE(window.isVisible());

    // Runs past the end of the notice, after which the window, key monitor and timer must all be
    // gone. A leftover monitor would go on receiving keys typed elsewhere.
    clock.advance(ReturnOfferPlate::noticeSeconds + 0.3);
    EXPECT_FALSE(window.isVisible()) << "the notice ends on the plate's own timer";
    EXPECT_EQ(desktop.inputEvents().globalMonitorCount(), monitors - 1) << "the key monitor is removed";
    EXPECT_FALSE(ReturnOfferPlatePanel::shared().hasKeyMonitor());
    EXPECT_FALSE(ReturnOfferPlatePanel::shared().hasTimer());
}

TEST_F(ReturnOfferPlatePanelTest, EachShowingIsWhollyOpaqueAndAClosedWindowComesBack) {
    offer();
    auto& window = host().window();
    EXPECT_TRUE(window.becomesKeyOnlyIfNeeded());
    EXPECT_EQ(window.alphaValue(), 1);
    ReturnOfferPlate::shared().close(ReturnOfferPlate::Close::cross);
    // Leaves the window in the worst state a previous showing could: fully transparent and closed.
    // The next offer must reset the opacity, or the plate would be on screen but invisible.
    window.setAlphaValue(0); // as a fade leaves it
    window.close();
    offer();
    // Compares addresses, so a newly created window would fail even if it looked the same.
    EXPECT_EQ(&host().window(), &window) << "the same window";
    EXPECT_TRUE(window.isVisible()) << "closing only ordered it out";
    EXPECT_EQ(window.alphaValue(), 1);
}

TEST_F(ReturnOfferPlatePanelTest, EscapeElsewhereClosesTheOfferOtherKeysDoNotAndFifteenSecondsDo) {
    struct Case {
        const char* name;
        std::function<void()> act;
        // No value means that the action must leave the offer open.
        std::optional<ReturnOfferPlate::Close> closed;
    };
    const Case cases[] = {
        {"escape", [this] { desktop.inputEvents().tapKey(platform::KeyCode::escape); },
         ReturnOfferPlate::Close::escape},
        {"a letter", [this] { desktop.inputEvents().tapKey(platform::KeyCode::a); }, std::nullopt},
        {"the close button", [this] { click(host(), "return-plate-close"); }, ReturnOfferPlate::Close::cross},
        {"fifteen seconds", [this] { clock.advance(ReturnOfferPlate::offerSeconds + 0.25); },
         ReturnOfferPlate::Close::timeout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        offer();
        ASSERT_TRUE(ReturnOfferPlate::shared().offer());
        // Closings from earlier cases remain in the log, so the new line is found by comparing
        // counts.
        const auto before = logLinesStarting("Return plate: closed").size();
        c.act();
        clock.runUntilIdle();
        const auto lines = logLinesStarting("Return plate: closed");
        if (!c.closed) {
            EXPECT_TRUE(ReturnOfferPlate::shared().offer());
            EXPECT_EQ(lines.size(), before);
            // The offer survived the letter, so it is closed by hand; otherwise the next case
            // would begin with one already open.
            ReturnOfferPlate::shared().close(ReturnOfferPlate::Close::cross);
            continue;
        }
        ASSERT_EQ(lines.size(), before + 1);
        // The reason is matched with its parentheses, so it cannot be mistaken for other words in
        // the line.
        EXPECT_THAT(lines.back(), HasSubstr("(" + std::string(ReturnOfferPlate::rawValue(*c.closed)) + ")"));
        EXPECT_FALSE(host().window().isVisible());
    }
}

TEST_F(ReturnOfferPlatePanelTest, TheRingEmptiesFromFullAndTheViewShowsTheOfferOrTheNotice) {
    offer();
    // Dumped before the clock moves, so the ring is still whole and carries no trim.
    const std::string full = host().dump();
    EXPECT_THAT(full, HasSubstr(ReturnOfferPlateCopy::title().resolved()));
    EXPECT_THAT(full, HasSubstr("15 знаков"));
    EXPECT_THAT(full, HasSubstr(ReturnOfferPlateCopy::insert().resolved()));
    EXPECT_THAT(full, HasSubstr("circle rotated -90 (")) << "a full ring starting at the top";
    for (const char* drawn :
         {"insets=10,12,10,10", "rounded-rectangle(7 continuous)", "rounded-rectangle(12 continuous)",
          "stroke=#12404A2E width=1\n", "width=0.7"}) {
        EXPECT_THAT(full, HasSubstr(drawn));
    }
    // In a left-to-right layout the badge stands before the close button; the mirrored check
    // further down expects the reverse.
    const double badgeX = node(host(), "return-plate-badge").frame().minX();
    EXPECT_LT(badgeX, node(host(), "return-plate-close").frame().minX());
    EXPECT_TRUE(host().writePng((home() / "plate-offer-light.png").string(), 2));
    host().setAppearance(platform::ui::ColorScheme::dark);
    EXPECT_TRUE(host().writePng((home() / "plate-offer-dark.png").string(), 2));
    // Removes the override so that the dark scheme does not carry over to the later pictures.
    host().setAppearance(std::nullopt);

    // 7.5 of the 15 seconds have passed, so the ring is trimmed to 0.5.
    clock.advance(7.5);
    EXPECT_THAT(host().dump(), HasSubstr("circle trim 0...0.5")) << "half the ring after half the time";
    ReturnOfferPlate::shared().close(ReturnOfferPlate::Close::cross);

    // The notice appears with no offer open, and its view must drop the Insert button.
    ASSERT_TRUE(ReturnOfferPlate::shared().showNotice("Не вставила: поле изменилось. Текст — в меню."_words));
    const std::string notice = host().dump();
    EXPECT_THAT(notice, HasSubstr("Не вставила"));
    EXPECT_THAT(notice, Not(HasSubstr(ReturnOfferPlateCopy::insert().resolved())));
    EXPECT_TRUE(host().writePng((home() / "plate-notice.png").string(), 2));
    clock.advance(3);

    (void)platform::Defaults::standard().set("forceRTL", true);
    // Stops here if the setting had no effect, since the order check below would then fail for a
    // misleading reason.
    ASSERT_TRUE(RTL::isActive());
    offer();
    EXPECT_GT(node(host(), "return-plate-badge").frame().minX(),
              node(host(), "return-plate-close").frame().minX())
        << "the row is mirrored";
    EXPECT_TRUE(host().writePng((home() / "plate-offer-rtl.png").string(), 2));
    (void)platform::Defaults::standard().set("forceRTL", false);
}

TEST_F(ReturnOfferPlatePanelTest, WithoutAnyScreenTheOfferClosesAsHavingNone) {
    // With an empty screen list there is no corner to stand in, so the offer must close itself and
    // give that reason, not stay open unseen.
    desktop.screens().setScreens({});
    offer();
    EXPECT_FALSE(ReturnOfferPlate::shared().offer());
    EXPECT_EQ(logCount("Return plate: closed (" +
                       std::string(ReturnOfferPlate::rawValue(ReturnOfferPlate::Close::noScreen)) +
                       "); the text stays in the menu"),
              1);
}

TEST_F(ReturnOfferPlatePanelTest, TheCountTakesTheFormOfItsPluralCategory) {
    (void)platform::Defaults::standard().set(AppLanguage::defaultsKey, "ru");
    struct Case {
        std::int64_t count;
        ReturnOfferPlateCopy::PluralForm form;
        const char* text;
    };
    // Russian picks the form by the last digits, not by size: 21 ends in 1 and takes the singular
    // form, but 11 is an exception and goes with 5. Testing 1, 3 and 5 alone would miss both.
    const Case cases[] = {
        {1, ReturnOfferPlateCopy::PluralForm::one, "1 знак"},
        {3, ReturnOfferPlateCopy::PluralForm::few, "3 знака"},
        {5, ReturnOfferPlateCopy::PluralForm::many, "5 знаков"},
        {11, ReturnOfferPlateCopy::PluralForm::many, "11 знаков"},
        {21, ReturnOfferPlateCopy::PluralForm::one, "21 знак"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReturnOfferPlateCopy::form(c.count), c.form) << c.count;
        // Checks the finished text as well as the category, so a right category paired with the
        // wrong word still fails.
        EXPECT_EQ(ReturnOfferPlateCopy::characters(c.count).resolved(), c.text);
    }
}

} // namespace
} // namespace marlet
