/*
 * Checks that the status item, the ladder, the drop, the cursor orb, the caret mark and the screen
 * reply card show the state the app is in. A state arrives either as news from its own area, such
 * as DictationIndicator::show, or by a direct call to AppState, and the tests then read what each
 * surface shows. Flashes and the refresh of the window list run on the test's clock, so nothing
 * changes there until a test advances it or runs it until idle. The last test draws the icon
 * itself and looks at its pixels.
 */
#include "shell/AppState.hpp"

#include "dictationkeys/DictationIndicator.hpp"
#include "dictationkeys/DictationKeyPress.hpp"
#include "input/tap/TapFuse.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "presence/CaretMark.hpp"
#include "presence/CursorDictationOrb.hpp"
#include "presence/DropPresence.hpp"
#include "presence/LadderPresence.hpp"
#include "presence/PresenceStyle.hpp"
#include "screenreply/ScreenReplyActivity.hpp"
#include "shell/BarIcon.hpp"
#include "shell/tests/ShellTest.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;

// Gives each test the shared AppState with its menu built and its status item installed. The
// warning rows are looked up in that menu, and image() reads the item's button, so it must not be
// called after removeStatusItem until an item is installed again.
class AppStateTest : public testing::ShellTest {
protected:
    AppStateTest() {
        state.buildStatusMenu(false);
        state.installStatusItem();
    }

    std::string image() const { return state.statusItem()->button().image(); }

    AppState& state = AppState::shared();
};

// The areas below never call the shell: the rows change because the shell reads them on their news.
TEST_F(AppStateTest, AWarningRowShowsItsProvidersTextWhenTheProviderPostsAChange) {
    auto row = state.warningRow(AppState::WarningRow::tapFuse);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isHidden());
    // Three timeouts within one second are enough for the fuse to have a title. The times are
    // passed in, so the test's clock plays no part.
    for (double at : {0.0, 0.5, 1.0}) {
        TapFuse::record(TapFuse::Reason::timeout, at);
    }
    ASSERT_TRUE(TapFuse::menuTitle());
    EXPECT_FALSE(row->isHidden());
    EXPECT_EQ(row->title(), *TapFuse::menuTitle());

    // The last timeout was at 1, so this asks exactly correctionsPause later, when the pause is
    // over. Nothing else is called before the row is read again, so the query itself has to end
    // the pause and post the change.
    EXPECT_FALSE(TapFuse::isCorrectionsPaused(TapFuse::correctionsPause + 1));
    EXPECT_TRUE(row->isHidden());
    EXPECT_EQ(row->title(), "");
}

TEST_F(AppStateTest, ADictationRunsThroughTheIndicatorStatesOnEverySurface) {
    using State = DictationIndicator::State;
    (void)platform::Defaults::standard().set(CaretMark::settingKey, true);
    // What each surface shows in one state; an empty orb or caret means that surface shows
    // nothing.
    struct Step {
        const char* name;
        State state;
        bool recording;
        const char* image;
        LadderState ladder;
        DropState drop;
        std::optional<CursorOrbMode> orb;
        std::optional<CaretMark::Phase> caret;
    };
    const Step steps[] = {
        {"listening", State::listening, true, "orb.template", LadderState::live, DropState::recording,
         CursorOrbMode::dictation, CaretMark::Phase::listening},
        {"recognizing", State::recognizing, false, "orb.template", LadderState::think, DropState::recognizing,
         CursorOrbMode::recognizing, CaretMark::Phase::recognising},
        {"succeeded",
         State::succeeded,
         false,
         "orb.template",
         LadderState::rest,
         DropState::succeeded,
         {},
         {}},
        {"idle", State::idle, false, "orb.template", LadderState::rest, DropState::idle, {}, {}},
        {"command listening",
         State::commandListening,
         false,
         "orb.solid.#AF52DE",
         LadderState::live,
         DropState::recording,
         {},
         {}},
    };
    // Each state shown must raise the generation by exactly one, so the expected value is counted
    // up along with the steps.
    auto generation = state.indicatorGeneration();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The recording has to be set before the state is shown: listening without one leaves the
        // cursor orb and the caret mark empty, as the next test checks.
        setDictationRecording(step.recording);
        DictationIndicator::show(step.state, false, "TextEdit");
        EXPECT_EQ(state.indicatorGeneration(), ++generation);
        EXPECT_EQ(image(), step.image);
        EXPECT_EQ(AppState::shared().ladder().state(), step.ladder);
        EXPECT_EQ(DropPresence::shared().state(), step.drop);
        EXPECT_EQ(CursorDictationOrb::shared().shownMode(), step.orb);
        EXPECT_EQ(CaretMark::shared().phase(), step.caret);
    }
    setDictationRecording(false);
}

TEST_F(AppStateTest, ListeningWithoutARecordingLightsTheBarButNotTheCaret) {
    (void)platform::Defaults::standard().set(CaretMark::settingKey, true);
    // With this key on, listening and recognizing draw the chrome orb; the steps of the test
    // above, which leaves the key alone, keep the template for both.
    platform::Defaults::standard().set(AppState::barIconLitKey, true);
    state.showListening();
    EXPECT_EQ(image(), "orb.chrome");
    // A template image takes its colour from the menu bar, which would lose the chrome's own
    // colours, so the flag has to change along with the image.
    EXPECT_FALSE(state.statusItem()->button().imageIsTemplate());
    EXPECT_EQ(AppState::shared().ladder().state(), LadderState::live);
    EXPECT_FALSE(CursorDictationOrb::shared().shownMode());
    EXPECT_FALSE(CaretMark::shared().phase());
    state.showRecognizing(false);
    EXPECT_EQ(image(), "orb.chrome");
    state.showSucceeded(true);
    EXPECT_EQ(image(), "orb.template");
    EXPECT_TRUE(state.statusItem()->button().imageIsTemplate());
    EXPECT_TRUE(DropPresence::shared().isCloud());
}

TEST_F(AppStateTest, AFlashEndsAfterItsDurationUnlessAnotherStateCameFirst) {
    state.flashBarWarning();
    EXPECT_EQ(image(), "orb.solid.#FF9500");
    EXPECT_EQ(AppState::shared().ladder().state(), LadderState::error);
    clock.advance(3.99); // a flash lasts 4 s
    EXPECT_EQ(image(), "orb.solid.#FF9500");
    clock.advance(0.01);
    EXPECT_EQ(image(), "orb.template");
    EXPECT_EQ(AppState::shared().ladder().state(), LadderState::rest);

    state.flashBarError();
    EXPECT_EQ(image(), "orb.solid.#FF3B30");
    clock.advance(1);
    state.showCommandListening();
    // Now 5 s have passed since the flash began, so its end at 4 s lies behind. That end must not
    // put the icon back to rest over a state that came at 1 s.
    clock.advance(4);
    EXPECT_EQ(image(), "orb.solid.#AF52DE") << "the later state stays";
    EXPECT_EQ(AppState::shared().ladder().state(), LadderState::live);
}

TEST_F(AppStateTest, TheScreenReplyCardFollowsTheCommandStates) {
    auto& card = ScreenReplyActivity::shared();
    state.showRecognizing(true);
    EXPECT_EQ(card.owner(), ScreenReplyActivity::Owner::screenReply());
    EXPECT_TRUE(DropPresence::shared().isCloud());
    // Only the card is looked at here: it must keep the owner that showRecognizing(true) gave it
    // until the idle state takes it away.
    state.showListening();
    EXPECT_TRUE(card.hasOwner()) << "listening leaves the card";
    state.showIdle();
    EXPECT_FALSE(card.hasOwner());
}

TEST_F(AppStateTest, TheStatusItemIsInstalledOnceAndShowsTheBranchOnlyInDeveloperBuilds) {
    auto item = state.statusItem();
    // Selecting barIcon while an item is there must keep that same item and not add a second to
    // the bar.
    PresenceStyles::select(PresenceStyle::barIcon);
    EXPECT_EQ(state.statusItem(), item);
    EXPECT_EQ(desktop.statusBar().items().size(), 1u);
    state.showIdle();
    EXPECT_EQ(item->button().title(), "");
    state.removeStatusItem();
    // Removing twice is allowed; the second call finds no item.
    state.removeStatusItem();
    EXPECT_EQ(state.statusItem(), nullptr);
    EXPECT_TRUE(desktop.statusBar().items().empty());
    // The state changes while there is no item to draw on. The mode is kept all the same, and the
    // item installed next takes its image from it.
    state.showListening();
    state.installStatusItem();
    EXPECT_EQ(image(), "orb.template") << "a new item shows the current mode";
}

TEST_F(AppStateTest, TheDropAttachesUnderTheIconOnlyWhileTheIconIsInViewOnAMenuBar) {
    const platform::Rect button = state.statusItem()->buttonFrame();
    const auto anchor = DropPresence::shared().statusItemAnchor();
    ASSERT_TRUE(anchor) << "the drop asks the status item through its provider";
    EXPECT_EQ(anchor->screen, platform::Screens::builtInDisplay());
    // The drop hangs from the middle of the button's lower edge, which is minY because y grows
    // upwards.
    EXPECT_EQ(anchor->source, (platform::Point{button.minX() + button.size.width / 2, button.minY()}));

    state.statusItem()->setVisible(false);
    EXPECT_FALSE(state.statusItemAnchor()) << "item hidden";
    state.statusItem()->setVisible(true);
    state.statusItem()->button().setHidden(true);
    EXPECT_FALSE(state.statusItemAnchor()) << "button hidden";
    state.statusItem()->button().setHidden(false);
    ASSERT_TRUE(state.statusItemAnchor());

    auto player = launch("com.example.Player", "Player");
    player->addWindow("full screen", platform::Rect{{0, 0}, {1512, 982}});
    // Makes the list of window rectangles too old to count as fresh. The next query still answers
    // from the old list, without the player's window, and only starts the refresh; runUntilIdle
    // lets that finish, so the query after it is the first to see the full screen covered. Without
    // the step past windowRectsFreshFor there would be no refresh to wait for.
    clock.advance(LadderPresence::windowRectsFreshFor + 0.01);
    ASSERT_TRUE(state.statusItemAnchor()) << "the window list refreshes in the background";
    clock.runUntilIdle();
    EXPECT_FALSE(state.statusItemAnchor()) << "a full-screen window hides the menu bar";

    state.removeStatusItem();
    EXPECT_FALSE(DropPresence::shared().statusItemAnchor()) << "no item";
}

TEST_F(AppStateTest, ARightOrControlClickOpensTheMenuAndAPlainClickRemembersTheFrontApplication) {
    // Launched before the clicks so that it is the front application when they come.
    auto editor = launch("com.example.Editor", "Editor");
    auto item = state.statusItem();
    for (auto [button, modifiers] : {std::pair{platform::MouseButton::right, std::uint64_t{0}},
                                     std::pair{platform::MouseButton::left, platform::EventFlags::control}}) {
        // Taken anew for each click, so each of the two has to open the menu once by itself.
        const int opened = desktop.menus().menusOpened();
        item->click(button, modifiers);
        EXPECT_EQ(desktop.menus().menusOpened(), opened + 1);
        EXPECT_EQ(item->menu(), nullptr) << "the menu is attached only while it is open";
    }
    EXPECT_EQ(logCount("status menu: opened"), 2);
    EXPECT_EQ(logCount("status menu: closed"), 2);
    // No plain click has come yet, so what is read here was remembered by the two clicks that
    // opened the menu.
    ASSERT_TRUE(state.frontAppBeforeMenu());
    EXPECT_EQ(state.frontAppBeforeMenu()->pid, editor->pid());

    const int opened = desktop.menus().menusOpened();
    item->click();
    EXPECT_EQ(desktop.menus().menusOpened(), opened) << "a plain click opens the quick panel instead";
}

TEST_F(AppStateTest, TheIconIsTheDrawnBlobInEachMode) {
    struct Row {
        OrbIconMode mode;
        ui::Rgba centre;
    };
    const Row rows[] = {
        {OrbIconMode::templateImage(), {0, 0, 0, 1}},
        {OrbIconMode::solid(ui::Color::systemRed()), {1, 59 / 255.0, 48 / 255.0, 1}},
    };
    for (const Row& row : rows) {
        // At scale 2 the 18 pt icon is 36 px wide, which puts its centre at 18, 18.
        auto bitmap = BarIcon::make(row.mode, 2);
        ASSERT_EQ(bitmap.width(), 36);
        // Compared as hex, so that rounding in a channel such as 59 / 255 does not matter.
        EXPECT_EQ(bitmap.pixel(18, 18).hex(), row.centre.hex());
        EXPECT_EQ(bitmap.pixel(1, 1).a, 0) << "the corners stay clear";
    }
    // The template is the blob alone, centred: nothing beyond its widest reach (6.5 pt x 1.115
    // from the centre, 2 px a point) and ink within its narrowest (6.5 pt x 0.885).
    auto plain = BarIcon::make(OrbIconMode::templateImage(), 2);
    // The limits come to 15.495 px and 9.505 px from the centre: 13 x 1.115 + 1 and 13 x 0.885 -
    // 2. The ring between them is not checked, since the outline and its soft edge may fall
    // anywhere in it. Half a pixel is added to measure from each pixel's middle: the one at 18, 18
    // lies 0.7 px out and needs ink, the one at 1, 1 lies 23.3 px out and must be clear.
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const double fromCentre = std::hypot(x + 0.5 - 18, y + 0.5 - 18);
            if (fromCentre > 2 * 6.5 * 1.115 + 1) {
                ASSERT_EQ(plain.pixel(x, y).a, 0) << x << ", " << y;
            } else if (fromCentre < 2 * 6.5 * 0.885 - 2) {
                ASSERT_GT(plain.pixel(x, y).a, 0) << "within its narrowest reach: " << x << ", " << y;
            }
        }
    }
    auto chrome = BarIcon::make(OrbIconMode::chrome(), 2);
    const ui::Rgba highlight = chrome.pixel(15, 14); // up and to the left of the centre
    // Straight below the centre, 12.5 px out, so within the ring where the outline runs.
    const ui::Rgba rim = chrome.pixel(18, 30);
    EXPECT_GT(highlight.b, rim.b) << "the glass is lit towards its upper left";
    // This pixel lies 15.51 px from the centre, just past the 15.495 px beyond which the template
    // has to be clear, so ink here can only be the glow.
    EXPECT_GT(chrome.pixel(18, 2).a, 0) << "the glow spreads beyond the outline";
}

} // namespace
} // namespace marlet
