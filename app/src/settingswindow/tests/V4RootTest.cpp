/*
 * Shows the whole settings root, rail, page area and overlays together, and checks how it reacts
 * to the shared state. Tests write a page, an overlay or a flag into the state, let the clock run
 * where the tree has to be rebuilt, and read the result from node frames and dumps. Some checks
 * come straight after a write, before the clock runs, to show that the root's reaction is
 * immediate. Most tests pass no controller, so what they see comes from the state alone; the
 * others pass one and count the requests it receives.
 */
#include "settingswindow/V4Root.hpp"

#include "ai/ScreenCommandRoute.hpp"
#include "design/MarletDialog.hpp"
#include "layout/TypingFixLanguages.hpp"
#include "models/ModelManagerRows.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Inspection.hpp"
#include "settingswindow/V4OverlayLayer.hpp"
#include "settingswindow/tests/PrefsWindowModelsFixture.hpp"
#include "stats/MonthlyStats.hpp"
#include "stats/StatsAchievementSeen.hpp"

#include <gmock/gmock.h>
#include <string>

namespace marlet {
namespace {

namespace ui = platform::ui;
using platform::Defaults;
using ::testing::HasSubstr;
using ::testing::Not;

// Turns on both availability flags, so each page can be shown until a test takes one away.
class V4RootTest : public testing::PrefsWindowModelsTest {
protected:
    V4RootTest() {
        st.punctuationAvailable.set(true);
        st.typingToolsAvailable.set(true);
    }
    // Without an argument the root has no controller, and the page or overlay works from st and v4
    // alone.
    std::shared_ptr<ui::HostingWindow> root(PrefsWindow* ctl = nullptr) {
        return show(V4Root{&st, &v4, ctl, nullptr}, {{0, 0}, V4State::windowSize});
    }
    // What the page area shows: its frame's title, or the page's own mark.
    std::string pageShown(ui::HostingWindow& window) {
        ui::Node& area = node(window, "settings-page");
        // Home, statistics and account are known by an identifier of their own, so they are looked
        // for first. The code below relies on finding a V4PageFrame with a text in it for any
        // other page.
        for (const char* mark : {"settings-home-page", "stats-month-back", "account-overview"}) {
            if (ui::findByIdentifier(area, mark)) {
                return mark;
            }
        }
        ui::Node* frame = ui::findAll(area, [](const ui::Node& n) {
                              return n.blueprint().kind() == "V4PageFrame";
                          }).front();
        const std::string line = ui::dumpTree(
            *ui::findAll(*frame, [](const ui::Node& n) { return n.blueprint().kind() == "text"; }).front());
        // Takes what stands between the first two quotes of the dump, so a line starting with text
        // "General" gives General.
        return line.substr(line.find('"') + 1, line.find('"', line.find('"') + 1) - line.find('"') - 1);
    }
    // The layer with the columns is two levels above the rail. Just its first line is returned, so
    // a blur on some view inside it cannot be mistaken for its own.
    std::string columnsLine(ui::HostingWindow& window) {
        ui::Node* rail = ui::findByIdentifier(*window.graph().root(), "settings-rail");
        const std::string dumped = ui::dumpTree(*rail->parent()->parent());
        return dumped.substr(0, dumped.find('\n'));
    }
};

TEST_F(V4RootTest, TheRouterShowsEachPageAndHomeForAPageThisMacCannotOffer) {
    struct Case {
        V4Page page;
        std::string shown;
    };
    const Case cases[] = {
        {V4Page::home, "settings-home-page"},
        {V4Page::keys, "Keyboard shortcuts"},
        {V4Page::history, "History"},
        {V4Page::dictation, "Dictation"},
        {V4Page::commands, "Voice commands"},
        {V4Page::improve, "Proofreading"},
        {V4Page::layout, "Layout auto-fix"},
        {V4Page::meetings, "Meetings"},
        {V4Page::awake, "Keep Mac awake"},
        {V4Page::words, "Dictation dictionary"},
        {V4Page::exclusions, "Layout exceptions"},
        {V4Page::general, "General"},
        {V4Page::stats, "stats-month-back"},
        {V4Page::appearance, "Appearance"},
        {V4Page::privacy, "Privacy"},
        {V4Page::account, "account-overview"},
    };
    auto window = root();
    // One window goes through all the pages, so each case also checks the change from the page
    // before it.
    for (const Case& c : cases) {
        v4.setPage(c.page);
        clock.runUntilIdle();
        EXPECT_EQ(pageShown(*window), c.shown) << rawValue(c.page);
    }
    struct Fallback {
        V4Page page;
        // A reference, so that set below reaches the fixture's state and the root watching it.
        ui::Published<bool>& flag;
    };
    for (const auto& [page, flag] : {Fallback{V4Page::improve, st.punctuationAvailable},
                                     Fallback{V4Page::layout, st.typingToolsAvailable},
                                     Fallback{V4Page::exclusions, st.typingToolsAvailable}}) {
        v4.setPage(page);
        clock.runUntilIdle();
        flag.set(false);
        // Read before the clock runs: the page is corrected as soon as the flag changes, while the
        // tree is checked after the next idle.
        EXPECT_EQ(v4.page(), V4Page::home) << rawValue(page) << ": the reaction writes home";
        clock.runUntilIdle();
        EXPECT_EQ(pageShown(*window), "settings-home-page");
        // Layout and exclusions depend on the same flag, so it has to be on again before the next
        // case opens its page.
        flag.set(true);
    }
}

// A page shown again is the one kept since it was left, updated: it must show what the page built
// anew shows, though the person scrolled it and the window went to other pages meanwhile.
TEST_F(V4RootTest, APageShownAgainShowsWhatThePageBuiltAnewShows) {
    auto window = root();
    const V4Page pages[] = {V4Page::home,     V4Page::keys,       V4Page::history,    V4Page::dictation,
                            V4Page::commands, V4Page::improve,    V4Page::layout,     V4Page::meetings,
                            V4Page::awake,    V4Page::words,      V4Page::exclusions, V4Page::general,
                            V4Page::stats,    V4Page::appearance, V4Page::privacy};
    for (std::size_t i = 0; i < std::size(pages); ++i) {
        const V4Page page = pages[i];
        v4.open(page);
        clock.runUntilIdle();
        // Scrolling goes to what lies under the mouse, so the pointer is put over the page first.
        desktop.inputEvents().moveMouse(centerOf(*window, "settings-page"));
        desktop.inputEvents().scroll(-400);
        clock.runUntilIdle();
        // The remainder wraps the last page round to the first: with 15 pages, index 14 leads to
        // 0. Each page is thus really left before it is opened again.
        v4.open(pages[(i + 1) % std::size(pages)]);
        clock.runUntilIdle();
        v4.open(page);
        clock.runUntilIdle();
        // A second root on the same st and v4 has no kept pages, so its dump is the reference. It
        // is closed again before the next page, leaving the long-lived window alone.
        auto anew = root();
        EXPECT_EQ(window->dump(), anew->dump()) << rawValue(page);
        anew->window().close();
        clock.runUntilIdle();
    }
}

TEST_F(V4RootTest, AnUnavailablePageIsRoutedHomeAtOnceAndWrittenHomeWhenTheRootIsShown) {
    st.punctuationAvailable.set(false);
    // With no root shown yet nothing corrects the page, so the state really holds an unavailable
    // one when the window opens.
    v4.setPage(V4Page::improve);
    auto window = root();
    EXPECT_EQ(v4.page(), V4Page::home);
    EXPECT_EQ(pageShown(*window), "settings-home-page");
}

// The columns are kept in a layer of their own (a blur) only while something lies over them.
TEST_F(V4RootTest, SheetsBlurTheColumnsAHelpCardDoesNotAndAClickOutsideItClosesIt) {
    auto window = root();
    struct Case {
        std::optional<V4Overlay> overlay;
        bool undoOffered;
        // Empty means that no layer is expected at all, while "blur=0" means a layer is there but
        // not blurred, as under an undo notice or a help card.
        const char* blur;
    };
    // The help card comes last because the checks after the loop need it still open.
    for (const Case& c :
         {Case{std::nullopt, false, ""}, Case{std::nullopt, true, "blur=0"},
          Case{V4Overlay::signin(), false, "blur=3"}, Case{V4Overlay::models(), false, "blur=3"},
          Case{V4Overlay::share(), false, "blur=3"},
          Case{V4Overlay::help(V4Help::howcount, {{300, 200}, {20, 20}}), false, "blur=0"}}) {
        v4.setOverlay(c.overlay);
        if (c.undoOffered) {
            st.undo->notice(InterfaceText::verbatim("Removed"), 5);
        } else {
            // Clears the notice left by the second case, which would otherwise still lie over the
            // columns in the later ones.
            st.undo->expire();
        }
        clock.runUntilIdle();
        // Tests the first character, which is zero for the empty string. Looking for an empty
        // substring would match any line, so that case needs the negative check.
        if (*c.blur) {
            EXPECT_THAT(columnsLine(*window), HasSubstr(c.blur));
        } else {
            EXPECT_THAT(columnsLine(*window), Not(HasSubstr("blur=")));
        }
    }
    EXPECT_EQ(node(*window, "settings-help-outside").frame(), (ui::Rect{{0, 0}, V4State::windowSize}));
    ui::Rect card = node(*window, "help-card-howcount").frame();
    // The anchor starts at 300 and is 20 wide, so its middle is 310; a card reaching 190 to each
    // side starts at 120.
    EXPECT_EQ(card.minX(), 310 - 190) << "centred under its anchor";
    EXPECT_GE(card.minY(), 10);
    EXPECT_LE(card.maxY(), 630);
    // The card ends at about 500 across, so a click at 700 falls on the area around it.
    desktop.inputEvents().click(window->screenPoint({700, 500}));
    clock.runUntilIdle();
    EXPECT_EQ(v4.overlay.get(), std::nullopt);
}

// The notices sheet has its own flag beside the overlay, so both can be open at once and a page
// change clears just the overlay.
TEST_F(V4RootTest, APageChangeClosesTheOverlayButNotTheNoticesSheet) {
    v4.open(V4Page::general);
    auto window = root();
    v4.setOverlay(V4Overlay::help(V4Help::potential, {{10, 10}, {10, 10}}));
    v4.licenses.set(true);
    clock.runUntilIdle();
    ASSERT_NE(window->find("settings-notices"), nullptr);
    v4.setPage(V4Page::privacy);
    clock.runUntilIdle();
    EXPECT_EQ(v4.overlay.get(), std::nullopt);
    EXPECT_TRUE(v4.licenses.get());
    EXPECT_NE(window->find("settings-notices"), nullptr);
}

TEST_F(V4RootTest, EveryPageButStatisticsHasTheMonthSavedLinkWhichOpensStatistics) {
    v4.open(V4Page::general);
    auto window = root();
    ASSERT_NE(window->find("settings-month-saved"), nullptr);
    click(*window, "settings-month-saved");
    EXPECT_EQ(v4.page(), V4Page::stats);
    // The link is gone on the page it leads to.
    EXPECT_EQ(window->find("settings-month-saved"), nullptr);
}

TEST_F(V4RootTest, WithoutAControllerTheModelManagerOnlyCloses) {
    st.modelStorageItems.set({RecognitionStorage::Item{.id = "turbo",
                                                       .modelID = "turbo",
                                                       .title = "Whisper Turbo",
                                                       .downloadSize = "1.5 GB",
                                                       .url = "https://models.test/turbo",
                                                       .managedRoot = std::nullopt,
                                                       .downloaded = false,
                                                       .protection = std::nullopt,
                                                       .bytes = 0,
                                                       .downloadAvailable = true,
                                                       .canRedownload = true}});
    // The cast gives both list elements one type, without which the list could not be deduced. The
    // pass without a controller comes first, as the counts of zero would no longer hold after the
    // other.
    for (PrefsWindow* ctl : {static_cast<PrefsWindow*>(nullptr), controller.get()}) {
        V4State state;
        state.open(V4Page::dictation);
        state.setOverlay(V4Overlay::models());
        V4ModelManager manager = V4OverlayLayer::modelManager(st, state, ctl, light);
        // Read anew in each pass, just before the calls, so the expected step is 1 with a
        // controller and 0 without.
        const std::int64_t generation = controller->storageGeneration();
        manager.select("turbo");
        manager.remove("turbo");
        manager.downloadBridge();
        manager.refresh();
        EXPECT_EQ(downloads.size(), ctl ? 1u : 0u) << "a model not on disk is fetched";
        EXPECT_EQ(installs.size(), ctl ? 1u : 0u);
        // The comparison covers both passes: no error text without a controller, and some text
        // with one.
        EXPECT_EQ(controller->state().modelStorageError.get().empty(), !ctl) << "a row not listed stays";
        EXPECT_EQ(controller->storageGeneration(), generation + (ctl ? 1 : 0)) << "the refresh lists";
        if (!ctl) {
            // The answer "cancel" could also come from a dialog, so the count is compared to show
            // that none was presented.
            const std::int64_t dialogs = MarletDialog::presentationCount();
            EXPECT_EQ(manager.ask(ModelManagerRows::deleteDialog(st.modelStorageItems.get().front())),
                      "cancel");
            EXPECT_EQ(MarletDialog::presentationCount(), dialogs) << "nothing to delete with, nothing asked";
        }
        manager.close();
        EXPECT_EQ(state.overlay.get(), std::nullopt);
    }
    EXPECT_EQ(downloads.front().destination.filename(), "ggml-large-v3-turbo.bin");
}

TEST_F(V4RootTest, TheNewAchievementsMarkFollowsTheSeenListAndTheStatistics) {
    // Begins with a readable, empty seen list, so that an achievement reached later counts as
    // unseen.
    StatsAchievementSeen::save({}, Defaults::standard());
    auto window = root();
    EXPECT_FALSE(v4.statsNew.get()) << "nothing reached yet";
    MonthlyStats::recordDictation("Привет world 2025", 1.2, 1.5, 0.3);
    // The mark is worked out again when the revision changes, so each change to the statistics or
    // the seen list in this test is followed by a step of it.
    st.statsRevision.set(st.statsRevision.get() + 1);
    EXPECT_TRUE(v4.statsNew.get()) << "dictations.1 is reached and unseen";
    st.statsAchSeenOverride = std::set<std::string>{"dictations.1"};
    st.statsRevision.set(st.statsRevision.get() + 1);
    EXPECT_FALSE(v4.statsNew.get()) << "a demonstration's seen list wins";
    // The override has to go first, or the stored value set next would not be looked at.
    st.statsAchSeenOverride.reset();
    // Stores a number where a list is expected, which makes the list unreadable.
    ASSERT_TRUE(Defaults::standard().set(StatsAchievementSeen::key, 5));
    st.statsRevision.set(st.statsRevision.get() + 1);
    EXPECT_FALSE(v4.statsNew.get()) << "an unreadable list counts as everything seen";
}

TEST_F(V4RootTest, TheKeepAwakeMarkFollowsTheSwitchFromTheFirstShowingOn) {
    // Switched on before the root exists, so the mark must be taken from the current value at the
    // showing and not just from later changes.
    st.stayAwakeOn.set(true);
    auto window = root();
    EXPECT_TRUE(v4.awake.get());
    st.stayAwakeOn.set(false);
    EXPECT_FALSE(v4.awake.get());
}

TEST_F(V4RootTest, TheControllerIsAskedForWhatANewPageShows) {
    // The account and the route are set before the window is shown, because the root reads the
    // account at that moment.
    configureAccount(true);
    (void)ScreenCommandRouteStore::setPersonalCodex(true);
    st.commandRoute.set(ScreenCommandRoute::personalCodex);
    auto window = root(controller.get());
    EXPECT_TRUE(v4.info.get().signedIn) << "the account read at the showing";
    // Showing the window asks nothing about the route; the question is sent when the commands page
    // opens, as the count of 1 below shows.
    EXPECT_TRUE(codexAnswers.empty());
    const std::int64_t listings = controller->storageGeneration();
    v4.setPage(V4Page::dictation);
    EXPECT_EQ(controller->storageGeneration(), listings + 1);
    v4.setPage(V4Page::commands);
    EXPECT_EQ(codexAnswers.size(), 1u);
    EXPECT_EQ(codexTimeouts.front(), 5.0);
    st.commandRoute.set(ScreenCommandRoute::currentCloud);
    // Commands is left and opened again, so that it counts as a new page under the changed route;
    // the count must stay at 1.
    v4.setPage(V4Page::general);
    v4.setPage(V4Page::commands);
    EXPECT_EQ(codexAnswers.size(), 1u) << "only on the person's own route";
    // The account is changed before the flag, since the flag's change is what makes the root read
    // the account again.
    configureAccount(false);
    st.marletAccountSignedIn.set(false);
    EXPECT_FALSE(v4.info.get().signedIn);
}

TEST_F(V4RootTest, DisablingRussianOnTheLayoutPageReturnsHome) {
    // Uses the controller's own states and not the fixture's st and v4, because the controller
    // writes the feature flags there.
    PrefsState& model = controller->state();
    V4State& shown = controller->v4State();
    controller->refreshFeatureStates();
    // Without this precondition the check for false at the end could pass with nothing having
    // changed.
    ASSERT_TRUE(model.typingToolsAvailable.get()) << "Russian is enabled on the stand-in desktop";
    shown.open(V4Page::layout);
    auto window = show(V4Root{&model, &shown, controller.get(), nullptr}, {{0, 0}, V4State::windowSize});
    ASSERT_EQ(desktop.inputSources().disable(platform::InputSources::russianID),
              platform::InputSources::noError);
    // The test sets neither the flag nor the page itself: both have to follow from the disabled
    // input source once the clock has run.
    clock.runUntilIdle();
    EXPECT_FALSE(model.typingToolsAvailable.get());
    EXPECT_EQ(shown.page(), V4Page::home);
}

TEST_F(V4RootTest, TheRootFillsTheWindowAndEveryOverlayCoversExactlyIt) {
    auto window = root();
    EXPECT_EQ(node(*window, "settings-root").frame(), (ui::Rect{{0, 0}, V4State::windowSize}));
    v4.setOverlay(V4Overlay::share());
    clock.runUntilIdle();
    EXPECT_EQ(node(*window, "settings-share").frame(), (ui::Rect{{0, 0}, V4State::windowSize}));
    // The rail keeps its full width under an open sheet, so the overlay lies over the columns and
    // does not push them aside.
    EXPECT_EQ(node(*window, "settings-rail").frame().size.width, V4State::railWidth);
}

} // namespace
} // namespace marlet
