/*
 * Checks the life of the settings window through its controller: which page a showing opens, what
 * runs only while the window is visible, what a close lets go and what it keeps, and the hidden
 * drawing ahead after launch. The window is made late and then reused, so host() is null until the
 * first showing or drawing ahead, and window() may be used only after that. Services are replaced
 * by the fixture's counters and callbacks, which show how often the controller asked for
 * something. Delays pass only when the manual clock is advanced.
 */
#include "settingswindow/PrefsWindow.hpp"

#include "ai/ScreenCommandRoute.hpp"
#include "audio/MicInputLevel.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/render/KeptLayer.hpp"
#include "settings/kit/V4MicTest.hpp"
#include "settings/kit/tests/MicTestProbes.hpp"
#include "settingswindow/tests/PrefsWindowScreensFixture.hpp"
#include "stats/MonthlyStats.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <string>

namespace marlet {
namespace {

using ::testing::ElementsAre;

class PrefsWindowControllerTest : public testing::PrefsWindowScreensTest {};

TEST_F(PrefsWindowControllerTest, AShowingDecidesThePageByWhatIsAskedAndWhetherTheWindowIsMinimised) {
    enum class Before { closed, open, minimised };
    // One row: the window's state before the showing, the page asked for, and what must come out
    // of it.
    struct Case {
        Before before;
        std::optional<V4Page> asked;
        V4Page shown;
        bool searchCleared;
    };
    // A minimised window comes back as it was left, page and search included, unless a page other
    // than home is asked for: asking for home counts like asking for nothing. In the other two
    // states the search is cleared and the default is home.
    const Case cases[] = {
        {Before::closed, std::nullopt, V4Page::home, true},
        {Before::closed, V4Page::home, V4Page::home, true},
        {Before::closed, V4Page::words, V4Page::words, true},
        {Before::open, std::nullopt, V4Page::home, true},
        {Before::open, V4Page::home, V4Page::home, true},
        {Before::open, V4Page::words, V4Page::words, true},
        {Before::minimised, std::nullopt, V4Page::dictation, false},
        {Before::minimised, V4Page::home, V4Page::dictation, false},
        {Before::minimised, V4Page::words, V4Page::words, true},
    };
    for (const Case& c : cases) {
        // Each round starts from dictation with a search typed in. Neither is what a fresh showing
        // gives, so both a kept and a reset state can be told.
        show(V4Page::dictation);
        controller->v4State().setQuery("mic");
        if (c.before == Before::closed) {
            closeWindow();
        } else if (c.before == Before::minimised) {
            window().miniaturize();
        }
        show(c.asked);
        // Names the failing row by the state's number and the page, such as "2 none" for a
        // minimised window with nothing asked.
        const std::string name = std::to_string(static_cast<int>(c.before)) + " " +
                                 (c.asked ? std::string(rawValue(*c.asked)) : std::string("none"));
        EXPECT_EQ(controller->v4State().page(), c.shown) << name;
        EXPECT_EQ(controller->v4State().query().empty(), c.searchCleared) << name;
        EXPECT_TRUE(window().isVisible()) << name;
        EXPECT_FALSE(window().isMiniaturized()) << name;
    }
}

TEST_F(PrefsWindowControllerTest, StatisticsChangesRebuildThePageOnceEveryTwoSecondsAndNeverWhileHidden) {
    show();
    const std::int64_t before = controller->state().statsRevision.get();
    // The five changes come at 0, 0.3, 0.6, 0.9 and 1.2 s, and the loop ends at 1.5 s, before the
    // refresh is due.
    for (int i = 0; i < 5; ++i) {
        postStatisticsChange();
        clock.advance(0.3);
    }
    EXPECT_EQ(controller->state().statsRevision.get(), before) << "not yet";
    // Now 2.1 s after the first change: the delay runs from that one and gathers the rest into a
    // single rebuild. Counted from the last change it would not be due before 3.2 s.
    clock.advance(0.6);
    EXPECT_EQ(controller->state().statsRevision.get(), before + 1);
    // Posted while the window is still open, so a refresh is already waiting when it closes;
    // visibility has to be checked again when the delay ends.
    postStatisticsChange();
    closeWindow();
    clock.advance(2.5);
    EXPECT_EQ(controller->state().statsRevision.get(), before + 1) << "hidden when the refresh came";
    postStatisticsChange();
    clock.advance(2.5);
    EXPECT_EQ(controller->state().statsRevision.get(), before + 1) << "hidden when the change came";
}

TEST_F(PrefsWindowControllerTest, TheMeterIsVisibleOnlyOnAShownUncoveredDictationPage) {
    EXPECT_FALSE(controller->isMeterVisible()) << "no window yet";
    struct Case {
        const char* name;
        // Brings about one reason for hiding the meter; undo takes back exactly that, so the rows
        // do not depend on each other.
        std::function<void()> arrange;
        std::function<void()> undo;
        bool visible;
    };
    auto& windows = desktop.windows();
    const Case cases[] = {
        {"shown", [] {}, [] {}, true},
        {"another page", [&] { controller->v4State().setPage(V4Page::words); },
         [&] { controller->v4State().setPage(V4Page::dictation); }, false},
        {"miniaturised", [&] { window().miniaturize(); }, [&] { window().deminiaturize(); }, false},
        {"covered", [&] { windows.setCovered(controller->host()->sharedWindow(), true); },
         [&] { windows.setCovered(controller->host()->sharedWindow(), false); }, false},
        {"another Space", [&] { windows.switchToSpace(2); }, [&] { windows.switchToSpace(1); }, false},
        {"the app hidden", [&] { desktop.application().hide(); }, [&] { desktop.application().unhide(); },
         false},
    };
    // The window has to exist before the loop, since the rows reach for window() and host() when
    // they are run.
    show(V4Page::dictation);
    for (const Case& c : cases) {
        c.arrange();
        clock.runUntilIdle();
        EXPECT_EQ(controller->isMeterVisible(), c.visible) << c.name;
        c.undo();
        clock.runUntilIdle();
        // Checked after every undo: the meter must come back, and the next row must start from a
        // visible one, or its false would prove nothing.
        EXPECT_TRUE(controller->isMeterVisible()) << "after " << c.name;
    }
}

// Once the app is idle after its launch, the window is made hidden on its first page, its model read
// from the owners with nothing asked of them (the microphone's level, the models' storage, the Codex
// sign-in), and drawn ahead: shown within the spell it holds, on home, its first frame draws no layer
// anew, and the showing reads the owners and asks them as any does. Unshown for the spell, it lets
// its views and what it drew go, as a close does.
TEST_F(PrefsWindowControllerTest, TheFirstPageDrawnAheadAfterTheLaunchIsShownAsDrawnOrLetGo) {
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown in the spell" : "let go");
        // A new controller for each round, so that no window exists yet and the wait after the
        // launch starts afresh.
        controller = std::make_unique<PrefsWindow>(services());
        // With this route a showing has a sign-in to ask about, so the empty codexAnswers further
        // down means that the drawing ahead did not ask.
        ScreenCommandRouteStore::setPersonalCodex(true);
        // Dictation is set first so that home, found later, must come from the drawing ahead.
        controller->v4State().open(V4Page::dictation);
        const int checks = micLevelChecks;
        const int listings = storageListings;
        controller->drawAheadAfterLaunch();
        // One second short of the wait; the two seconds after it end one second past it.
        clock.advance(PrefsWindow::aheadAfterLaunch - 1);
        EXPECT_EQ(controller->host(), nullptr) << "not before the launch has settled";
        clock.advance(2);
        ASSERT_NE(controller->host(), nullptr);
        EXPECT_FALSE(window().isVisible());
        EXPECT_TRUE(host().holdsDrawnAhead());
        EXPECT_EQ(controller->v4State().page(), V4Page::home);
        EXPECT_EQ(micLevelChecks, checks);
        EXPECT_TRUE(codexAnswers.empty());
        EXPECT_EQ(storageListings, listings);
        if (shown) {
            // Counts the layers built so far; an unchanged number after the first render means
            // that the frame used the ones already drawn.
            const std::uint64_t built = platform::ui::KeptLayer::built();
            show(V4Page::home);
            (void)host().render(2);
            EXPECT_EQ(platform::ui::KeptLayer::built(), built) << "its layers were drawn ahead";
            EXPECT_EQ(micLevelChecks, checks + 1) << "the showing asks as any does";
            EXPECT_EQ(codexAnswers.size(), 1u);
            EXPECT_EQ(storageListings, listings + 1);
            // The whole spell passes with the window on screen: being shown must have called off
            // the letting go.
            clock.advance(PrefsWindow::aheadHeld);
            EXPECT_NE(host().graph().root()->children().size(), 0u) << "shown: nothing let go";
            closeWindow();
        } else {
            clock.advance(PrefsWindow::aheadHeld);
            EXPECT_FALSE(host().holdsDrawnAhead());
            EXPECT_EQ(host().graph().root()->children().size(), 0u) << "its views let go";
        }
        // The list belongs to the fixture and outlives the controller, so the next round would
        // otherwise find this one's request in it.
        codexAnswers.clear();
    }
    // On screen or miniaturised, the window is the person's: nothing is drawn ahead hidden.
    show(V4Page::dictation);
    window().miniaturize();
    clock.runUntilIdle();
    // Called directly, without the wait after the launch, to test its refusal alone.
    controller->drawAheadHidden();
    EXPECT_FALSE(host().holdsDrawnAhead());
    EXPECT_EQ(controller->v4State().page(), V4Page::dictation);
}

TEST_F(PrefsWindowControllerTest, ClosingLetsGoOfWhatListensAndTheNextShowingReusesEverything) {
    show(V4Page::dictation);
    // Kept only to compare addresses later: the next showing must bring back this very window.
    platform::ui::HostingWindow* made = controller->host().get();
    testing::MicTestProbes world(clock);
    auto meter = V4MicTest::make(world.probes());
    // The meter is started outside the controller, so its stopping below shows that a close
    // reaches meters it did not make.
    meter->start(true);
    ASSERT_TRUE(meter->isVisible());
    EXPECT_TRUE(static_cast<bool>(clipboard.onChange));
    // A sign-in is left half done, so the close has something to cancel.
    controller->state().codexLoginState.set(CodexLoginState::signingIn);
    const std::string generation = controller->codexLoginGeneration();
    controller->v4State().setQuery("mic");

    closeWindow();
    EXPECT_FALSE(meter->isVisible()) << "the meter stopped";
    // ElementsAre also fixes the order: the model question is closed before the shortcut recorder.
    EXPECT_THAT(closing, ElementsAre("model question", "shortcut recorder"));
    EXPECT_FALSE(static_cast<bool>(clipboard.onChange));
    EXPECT_EQ(controller->state().codexLoginState.get(), CodexLoginState::signedOut);
    // An answer belongs to the generation it was asked under, so a new one makes the pending
    // answer out of date.
    EXPECT_NE(controller->codexLoginGeneration(), generation) << "a late Codex answer is dropped";
    EXPECT_EQ(desktop.application().activationPolicy(), platform::ActivationPolicy::accessory);

    // The clipboard's callback is gone, so this change stays in the clipboard until the next
    // showing reads it.
    clipboard.replaceItems({{"ID-1", "copied while closed", clock.now(), false}});
    EXPECT_TRUE(controller->state().clipboardItems.get().empty()) << "nothing reaches the model while closed";
    show(V4Page::dictation);
    EXPECT_EQ(controller->host().get(), made) << "the same window";
    EXPECT_EQ(controller->state().clipboardItems.get().size(), 1u) << "read again at the showing";
    clipboard.replaceItems({});
    EXPECT_TRUE(controller->state().clipboardItems.get().empty()) << "and followed again";
}

TEST_F(PrefsWindowControllerTest,
       AClosedWindowsViewsGoWhileWhatItsRootKeepsStaysAndItDrawsTheSameShownAgain) {
    platform::Environment::current().set("MARLET_STAND_MIC", "1"); // a list of news to open
    show(V4Page::general);
    platform::ui::HostingWindow& host = *controller->host();
    click(host, "What’s new");
    pointAt({10, 10}); // off the window: nothing hovered
    ASSERT_TRUE(shows(host, "Double ⇧ works everywhere")) << "the list is open";
    // A copy, because the same host renders again below and the two pictures are compared.
    const platform::ui::Bitmap before = host.render(2).copy();

    closeWindow();
    EXPECT_EQ(platform::ui::findByIdentifier(*host.graph().root(), "settings-root"), nullptr)
        << "its views went with the close";
    // Both values are tried, since one of them may be what the state already held.
    for (const bool on : {true, false}) {
        controller->state().stayAwakeOn.set(on);
        EXPECT_EQ(controller->v4State().awake.get(), on)
            << "the root's reactions still keep the state in step";
    }

    show(V4Page::general);
    EXPECT_EQ(controller->host().get(), &host) << "the same window";
    EXPECT_TRUE(shows(host, "Double ⇧ works everywhere")) << "the pages' local state stayed";
    // The whole picture has to match, which is why the pointer was moved away: a hover would
    // change the pixels.
    EXPECT_TRUE(host.render(2) == before);
}

// The root's reactions are the controller's alone, so a page shown after the window reopened asks for
// what it shows once.
TEST_F(PrefsWindowControllerTest, APageShownAfterTheWindowReopenedAsksForWhatItShowsOnce) {
    show(V4Page::home);
    // The close and second showing are the point: reactions added at each showing would now be
    // there twice and ask twice.
    closeWindow();
    show(V4Page::home);
    controller->state().commandRoute.set(ScreenCommandRoute::personalCodex);
    // Emptied after the route is set, so only what the page itself asks for is counted.
    codexTimeouts.clear();
    controller->v4State().setPage(V4Page::commands);
    clock.runUntilIdle();
    EXPECT_EQ(codexTimeouts.size(), 1u) << "the Codex sign-in checked once";
}

TEST_F(PrefsWindowControllerTest, TheEntryPointsOpenTheirPagesWithWhatTheyReveal) {
    // A month far from now, so that its reset to the present by openStatistics() can be seen.
    controller->state().statsMonth.set(platform::Date{});
    const std::int64_t revision = controller->state().statsRevision.get();
    controller->openStatistics();
    EXPECT_EQ(controller->v4State().page(), V4Page::stats);
    EXPECT_EQ(controller->state().statsMonth.get(), clock.now());
    // The revision goes up at once here, without the two-second wait that posted changes go
    // through.
    EXPECT_EQ(controller->state().statsRevision.get(), revision + 1);
    controller->openClipboardHistory();
    EXPECT_EQ(controller->v4State().page(), V4Page::history);
    EXPECT_EQ(controller->v4State().historyTab.get(), "clipboard");
    controller->openLearnedCorrections();
    EXPECT_EQ(controller->v4State().page(), V4Page::words);
    // Opening the page is not enough: this flag tells it to bring the corrections into view.
    EXPECT_TRUE(controller->v4State().revealCorrections.get());
    // Ordered out while the app itself is active, so bringToFront() must put the window back on
    // screen and make it key, not merely activate the app.
    window().orderOut();
    desktop.application().activate();
    EXPECT_FALSE(controller->isVisible());
    controller->bringToFront();
    EXPECT_TRUE(window().isKey());
}

} // namespace
} // namespace marlet
