/*
 * Tests the card an empty flyout shows, first beside an open panel and then alone at a chosen
 * width. The first fixture empties the lists, opens one flyout through the panel state and returns
 * its hosting window, which the tests search, click and measure. The second puts a FlyoutView over
 * a state of its own, so layout and timing can be checked without the panel. Removing a section
 * takes two clicks, and the tests advance the fixture's clock by hand to land on either side of
 * the five-second wait between them.
 */
#include "meetings/MeetingCapture.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Hosting.hpp"
#include "quick/FlyoutView.hpp"
#include "quick/QuickFlyoutPanel.hpp"
#include "quick/QuickFootButton.hpp"
#include "quick/QuickMenuSections.hpp"
#include "quick/tests/QuickPanelCardFixture.hpp"
#include "settings/SettingsWindowOpener.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using PromoFlyoutKind = QuickPanelState::FlyoutKind;

// The promo cards of empty flyouts beside the real panel.
class FlyoutPromoCardTest : public marlet::testing::QuickPanelCardTest {
protected:
    FlyoutPromoCardTest() { ClipboardManager::shared().replaceItems({}); }
    // Opens the panel with every list empty and the flyout of `kind` beside it.
    platform::ui::HostingWindow& flyout(PromoFlyoutKind kind) {
        // A second call in one test keeps the open panel and just switches its flyout, which the
        // disarming test depends on.
        if (!controller.isOpen()) {
            open();
        }
        // Emptied after the panel opens but before the flyout does, so the flyout is built from
        // empty lists whatever the state held until then.
        state().history.set({});
        state().cloudActions.set({});
        state().clips.set({});
        state().meetingRows.set({});
        state().openFlyout(kind);
        settle();
        return controller.flyoutPanel()->hosting();
    }
    // Accepts an identifier or a visible text, so an EXPECT_FALSE on it demands that both lookups
    // miss.
    bool showsIn(platform::ui::HostingWindow& host, std::string_view identifierOrText) {
        return host.find(identifierOrText) != nullptr || host.findText(identifierOrText) != nullptr;
    }
};

TEST_F(FlyoutPromoCardTest, AnEmptyHistoryShowsOnlyItsPromoWhoseLinkOpensTheKeysPage) {
    auto& host = flyout(PromoFlyoutKind::history);
    EXPECT_TRUE(showsIn(host, "flyout.promo")) << host.dump();
    EXPECT_TRUE(showsIn(host, "НАДИКТОВКИ")) << "the section's name, upper-cased";
    EXPECT_TRUE(showsIn(host, "quick-panel-promo-keys"));
    EXPECT_FALSE(showsIn(host, "quick-panel-remove-section")) << "history cannot be removed";
    click(host, "quick-panel-promo-change");
    EXPECT_FALSE(controller.isOpen());
    EXPECT_EQ(lastOpened(), V4Page::keys);
    // A count of exactly one shows that the click closed the panel a single time, and for this
    // reason.
    EXPECT_EQ(logLinesStarting("panel: closed (Settings opened)").size(), 1U);
}

TEST_F(FlyoutPromoCardTest, TheClipsHeaderStaysAboveItsPromoAndAPromoWithNothingToOfferHasNoKeyPanel) {
    auto& clipsHost = flyout(PromoFlyoutKind::clips);
    ASSERT_TRUE(showsIn(clipsHost, "flyout.promo"));
    // Y grows downwards, so the header's bottom edge may touch the card's top edge but not pass
    // it.
    EXPECT_LE(node(clipsHost, "clips.header").frame().maxY(), node(clipsHost, "flyout.promo").frame().minY());
    EXPECT_THAT(platform::ui::dumpLine(node(clipsHost, "⌘")), ::testing::HasSubstr("font=15"))
        << "a short glyph takes the larger font";
    EXPECT_TRUE(showsIn(clipsHost, "C"));
    EXPECT_FALSE(showsIn(clipsHost, "quick-panel-promo-change")) << "the clips card has no link";

    // With meetings off the card keeps its remove pill but has no key panel; turning them on
    // brings the record button into the same window.
    state().meetingsOn.set(false);
    auto& meetingsHost = flyout(PromoFlyoutKind::meetings);
    EXPECT_TRUE(showsIn(meetingsHost, "quick-panel-remove-section"));
    EXPECT_FALSE(showsIn(meetingsHost, "quick-panel-promo-keypanel")) << meetingsHost.dump();
    state().meetingsOn.set(true);
    settle();
    EXPECT_TRUE(showsIn(meetingsHost, "quick-panel-promo-record"));
    // Has to be registered before the click, since the click is what leads to the modal question.
    desktop.application().whenNextModalRuns([] {}); // the consent question goes unanswered
    click(meetingsHost, "quick-panel-promo-record");
    EXPECT_TRUE(controller.isOpen()) << "starting a recording keeps the panel";
    const bool recording = MeetingCapture::shared().isRecording();
    EXPECT_EQ(state().meetingRecording.get(), recording) << "read at once";
    // The state is set to the wrong value on purpose. If nothing read the recorder again within
    // 0.45 s, the flipped value would stay and the last check would fail.
    state().meetingRecording.set(!recording);
    clock.advance(0.45);
    EXPECT_EQ(state().meetingRecording.get(), recording) << "and read again a moment later";
}

TEST_F(FlyoutPromoCardTest, ASecondClickWithinFiveSecondsRemovesTheSectionAndShrinksThePanel) {
    auto& host = flyout(PromoFlyoutKind::clips);
    const double panelHeight = panel().window().frame().size.height;
    // Measured while idle, because the armed pill shows a different text and must not change width
    // with it.
    const auto idle = node(host, "quick-panel-remove-section").frame().size;
    click(host, "quick-panel-remove-section");
    ASSERT_TRUE(showsIn(host, "Точно убрать?"));
    EXPECT_EQ(node(host, "quick-panel-remove-section").frame().size.width, idle.width)
        << "the pill keeps its width";
    EXPECT_FALSE(state().hiddenSections.get().contains(PromoFlyoutKind::clips))
        << "the first click only arms";
    // Just inside the five seconds, so the next click still counts as the confirming one.
    clock.advance(4.9);
    click(host, "quick-panel-remove-section");
    EXPECT_TRUE(state().hiddenSections.get().contains(PromoFlyoutKind::clips));
    // The removal must reach the stored defaults as well as the live state checked above.
    EXPECT_EQ(QuickMenuSections::hiddenSections(platform::Defaults::standard()),
              std::set{PromoFlyoutKind::clips});
    EXPECT_EQ(state().flyout().get(), std::nullopt);
    EXPECT_EQ(logLinesStarting("hover menu: section clips removed").size(), 1U);
    settle();
    EXPECT_TRUE(controller.isOpen());
    EXPECT_LT(panel().window().frame().size.height, panelHeight) << "the card lost the clips section at once";
}

TEST_F(FlyoutPromoCardTest, AnArmedRemovalExpiresAndALateClickArmsAgain) {
    auto& host = flyout(PromoFlyoutKind::cloudActions);
    click(host, "quick-panel-remove-section");
    clock.advance(4.9);
    EXPECT_TRUE(showsIn(host, "Точно убрать?"));
    // 4.9 + 0.2 = 5.1 s since the click, just past the limit.
    clock.advance(0.2);
    settle();
    EXPECT_FALSE(showsIn(host, "Точно убрать?")) << "back to idle after 5 s";
    EXPECT_TRUE(showsIn(host, "Убрать из быстрого меню"));
    // Had the arming outlived its expiry, this click would be the second one and would remove the
    // section.
    click(host, "quick-panel-remove-section");
    EXPECT_TRUE(showsIn(host, "Точно убрать?"));
    EXPECT_FALSE(state().hiddenSections.get().contains(PromoFlyoutKind::cloudActions));
}

TEST_F(FlyoutPromoCardTest, SwitchingOrClosingTheFlyoutDisarms) {
    auto* host = &flyout(PromoFlyoutKind::clips);
    click(*host, "quick-panel-remove-section");
    ASSERT_TRUE(showsIn(*host, "Точно убрать?"));
    host = &flyout(PromoFlyoutKind::meetings);
    EXPECT_FALSE(showsIn(*host, "Точно убрать?")) << "another flyout shows the idle pill";
    host = &flyout(PromoFlyoutKind::clips);
    EXPECT_FALSE(showsIn(*host, "Точно убрать?")) << "coming back too";
    click(*host, "quick-panel-remove-section");
    state().closeFlyout();
    host = &flyout(PromoFlyoutKind::clips);
    EXPECT_FALSE(showsIn(*host, "Точно убрать?"));
    // The decisive click: an arming carried over from before the close would turn it into a
    // confirmation and hide the clips section.
    click(*host, "quick-panel-remove-section");
    EXPECT_FALSE(state().hiddenSections.get().contains(PromoFlyoutKind::clips))
        << "a reopened card arms afresh";
}

// The card alone, in a wide and a narrow flyout.
class FlyoutPromoLayoutTest : public marlet::testing::AppUiTest {
protected:
    FlyoutPromoLayoutTest() {
        // The card's link asks this shared opener for a page, so replacing its function records
        // the request in `opened`.
        SettingsWindowOpener::shared().show = [this](std::optional<V4Page> page) { opened = page; };
    }
    std::shared_ptr<platform::ui::HostingWindow> showPromo(PromoFlyoutKind kind, double width) {
        FlyoutView view{.state = state,
                        .kind = kind,
                        .width = width,
                        .clipboardHistoryAction = {},
                        .clipboardPaste = {},
                        .clipboard = &clipboard,
                        .listPaste = {},
                        .plainPaste = {}};
        // The window size stays fixed while `width` alone varies the card; top alignment keeps a
        // short card from being centred in the frame.
        return show(platform::ui::View(view).frame(480, 640, platform::ui::Alignment::top()),
                    {{100, 100}, {480, 640}});
    }
    // Declared before the state, which is constructed from it.
    ClipboardManager clipboard;
    std::shared_ptr<QuickPanelState> state = std::make_shared<QuickPanelState>(clipboard);
    std::optional<V4Page> opened;
};

TEST_F(FlyoutPromoLayoutTest, TheLinkSitsBesideTheKeysWhenWideAndUnderThemWhenNarrow) {
    state->history.set({});
    state->historySaving.set(true);
    auto wide = showPromo(PromoFlyoutKind::history, 440);
    const auto keys = node(*wide, "quick-panel-promo-keys").frame();
    const auto link = node(*wide, "quick-panel-promo-change").frame();
    // Overlapping in height and starting right of the keys together mean "beside"; the narrow case
    // below needs the link's top at or under the keys' bottom.
    EXPECT_LT(link.minY(), keys.maxY()) << wide->dump();
    EXPECT_GT(link.minX(), keys.maxX());
    // Both windows take the same screen rectangle, so the wide one goes away before the narrow one
    // is clicked.
    wide->window().orderOut();
    auto narrow = showPromo(PromoFlyoutKind::history, 200);
    EXPECT_GE(node(*narrow, "quick-panel-promo-change").frame().minY(),
              node(*narrow, "quick-panel-promo-keys").frame().maxY())
        << narrow->dump();
    click(*narrow, "quick-panel-promo-change");
    EXPECT_EQ(opened, V4Page::keys) << "the narrow link acts too";
}

TEST_F(FlyoutPromoLayoutTest, TheCardsPartsKeepTheirInsetsAndGaps) {
    state->commandKey.set(ShortcutBinding::modifierOnly(61));
    auto host = showPromo(PromoFlyoutKind::cloudActions, 320);
    const auto frame = [&](std::string_view id) { return node(*host, id).frame(); };
    const auto promo = frame("flyout.promo");
    const auto icon = frame("quick-panel-promo-icon");
    const auto title = frame("quick-panel-promo-title");
    // The header: the icon centred beside the section's name over the title.
    const double headerTop = promo.minY() + 6;
    // The taller of icon and title sets the header's height. With the card's top at 0 and the
    // title ending at 50, the header runs from 6 to 50, and the 36-point icon sits at 10 to 46
    // with 4 points free on each side.
    const double headerBottom = std::max(icon.maxY(), title.maxY());
    EXPECT_EQ(icon.size, (platform::ui::Size{36, 36}));
    EXPECT_DOUBLE_EQ(icon.minX(), promo.minX() + 14);
    EXPECT_NEAR(icon.minY() - headerTop, headerBottom - icon.maxY(), 0.01);
    EXPECT_DOUBLE_EQ(title.minX(), icon.maxX() + 10);
    const auto body = frame("quick-panel-promo-body");
    EXPECT_DOUBLE_EQ(body.minY(), headerBottom + 10);
    const auto panel = frame("quick-panel-promo-keypanel");
    EXPECT_DOUBLE_EQ(panel.minY(), body.maxY() + 12);
    const auto keys = frame("quick-panel-promo-keys");
    EXPECT_DOUBLE_EQ(keys.minX(), panel.minX() + 10);
    EXPECT_DOUBLE_EQ(keys.minY(), panel.minY() + 9);
    const auto link = frame("quick-panel-promo-change");
    EXPECT_EQ(link.size.height, 27);
    // The panel wraps whichever ends lower, the keys or the link. If the link ends at 136, below
    // the keys, the panel ends at 145.
    EXPECT_DOUBLE_EQ(panel.maxY(), std::max(keys.maxY(), link.maxY()) + 9);
    const auto remove = frame("quick-panel-remove-section");
    EXPECT_DOUBLE_EQ(remove.minY(), panel.maxY() + 10);
    EXPECT_EQ(remove.size.height, 27);
    EXPECT_DOUBLE_EQ(promo.maxY(), frame("Вернуть можно в Настройках").maxY() + 6) << host->dump();
}

// Counted from the first click, the flyout change comes at 2 s and the second arming at 3 s. At
// 5.5 s the first wait has run out while the second arming is 2.5 s old and must survive; at 8.5 s
// it is 5.5 s old and must be gone.
TEST_F(FlyoutPromoLayoutTest, AnExpiryLeavesALaterArmingAlone) {
    auto host = showPromo(PromoFlyoutKind::clips, 320);
    click(*host, "quick-panel-remove-section");
    clock.advance(2);
    state->openFlyout(PromoFlyoutKind::meetings);
    clock.runUntilIdle();
    ASSERT_EQ(host->findText("Точно убрать?"), nullptr) << "a flyout change disarms";
    clock.advance(1);
    click(*host, "quick-panel-remove-section");
    clock.advance(2.5);
    EXPECT_NE(host->findText("Точно убрать?"), nullptr)
        << "the first arming's wait ended without clearing this one";
    clock.advance(3);
    EXPECT_EQ(host->findText("Точно убрать?"), nullptr);
}

TEST_F(FlyoutPromoLayoutTest, AKeycapOfThreeCharactersOrMoreTakesTheSmallerFont) {
    state->history.set({});
    // The limit counts characters, not bytes: a lone "⌥" takes three bytes in UTF-8 yet must get
    // the larger font, while "⌥ D" is three characters with its space. The first tuple field just
    // labels failures.
    for (const auto& [name, binding, font] :
         {std::tuple{
              "⌥ D",
              ShortcutBinding::make(2, ShortcutBinding::optionFlag, ShortcutBinding::Kind::key, std::nullopt),
              "font=12"},
          std::tuple{"⌥", *ShortcutBinding::modifierOnly(58), "font=15"}}) {
        state->dictationKey.set(binding);
        auto host = showPromo(PromoFlyoutKind::history, 320);
        const std::string glyph = ShortcutBinding::keycap(binding).glyph;
        EXPECT_THAT(platform::ui::dumpLine(node(*host, glyph)), ::testing::HasSubstr(font)) << name;
        host->window().orderOut();
    }
}

TEST_F(FlyoutPromoLayoutTest, TheIconAndTheRecordingOfferTakeTheKeysAccentInBothSchemes) {
    state->meetingsOn.set(true);
    const auto lineOf = [](const std::string& dump, const std::string& what) {
        const auto at = dump.find(what);
        // A missing node gives an empty string, so the match below fails with the whole dump
        // printed instead of substr throwing. On a last line without a newline the huge length is
        // cut to the end of the string.
        return at == std::string::npos ? std::string() : dump.substr(at, dump.find('\n', at) - at);
    };
    for (const platform::ui::ColorScheme scheme :
         {platform::ui::ColorScheme::light, platform::ui::ColorScheme::dark}) {
        platform::ui::Hosting::current().setSystemColorScheme(scheme);
        auto host = showPromo(PromoFlyoutKind::meetings, 320);
        // Worked out from the accent function for the same scheme, so a palette change does not
        // break the test.
        const std::string expected =
            "fg=" + quickPanelKeyAccent(Water::current(scheme)).resolve(scheme, {}).hex();
        const std::string dump = host->dump();
        EXPECT_THAT(lineOf(dump, "image \"text.document\""), ::testing::HasSubstr(expected)) << dump;
        EXPECT_THAT(lineOf(dump, "text \"Начать запись\""), ::testing::HasSubstr(expected)) << dump;
        host->window().orderOut();
    }
}

} // namespace
} // namespace marlet
