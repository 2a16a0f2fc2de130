/*
 * Exercises the settings window's interface state without a window: the page, the navigation rail,
 * the search, the overlays and the account summary. The rail ties the first three together, since
 * choosing a page, typing a search and toggling can each change whether it is expanded. Tests act
 * on the fixture's state, or build a new one for each table row so that no row inherits the rail
 * or the search of the row before.
 */
#include "settings/V4State.hpp"

#include "common/AppLanguage.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/AppTest.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace marlet {
namespace {

class V4StateTest : public testing::InstalledAppTest {
protected:
    // The account name test needs both tables: it reads the fallback name in English and then in
    // Russian.
    V4StateTest() { testing::installAppStrings(bundle, {"en", "ru"}); }
    V4State v4;
};

TEST_F(V4StateTest, AFreshWindowShowsHomeCollapsedWithNothingInFront) {
    EXPECT_EQ(v4.page(), V4Page::home);
    EXPECT_FALSE(v4.navExpanded());
    EXPECT_EQ(v4.query(), "");
    EXPECT_EQ(v4.overlay.get(), std::nullopt);
    EXPECT_FALSE(v4.licenses.get());
    EXPECT_EQ(v4.historyTab.get(), "phrases");
    EXPECT_TRUE(v4.compact);
    EXPECT_EQ(v4.homeFeature.get(), V4HomeFeature::dictation);
    EXPECT_EQ(v4.chromeLeading.get(), 64);
    EXPECT_EQ(v4.chromeCenterY.get(), 20);
    EXPECT_EQ(v4.info.get(), V4AccountInfo{});
}

// A state takes every value of another's, none left at its own, and runs no hook of the other's.
TEST_F(V4StateTest, AStateTakesEveryValueOfAnothersAndRunsNoHookOfIt) {
    V4State shown;
    int pageHooks = 0;
    const auto watched = shown.observePage([&pageHooks](V4Page) { ++pageHooks; });
    // Values are moved off their fresh ones, such as chromeLeading from 64 to 70 and compact from
    // true to false; a field missed by the copy would otherwise compare equal by chance.
    shown.open(V4Page::dictation);
    // The search is set after the page because open clears it; in the other order the copy would
    // have only an empty text to carry.
    shown.setQuery("keys");
    shown.revealDisclosure();
    shown.revealCorrections.set(true);
    shown.homeFeature.set(V4HomeFeature::clipboard);
    shown.chromeLeading.set(70);
    shown.chromeCenterY.set(22);
    shown.awake.set(true);
    shown.statsNew.set(true);
    shown.overlay.set(V4Overlay::models());
    shown.compact = false;
    shown.licenses.set(true);
    shown.historyTab.set("clipboard");
    // The changes above may already have run the hook, so the count is taken here and the last
    // check sees just what the copy adds.
    const int hooksBefore = pageHooks;

    v4.takeValuesOf(shown);
    EXPECT_EQ(v4.page(), V4Page::dictation);
    EXPECT_EQ(v4.query(), "keys");
    EXPECT_TRUE(v4.navExpanded());
    EXPECT_EQ(v4.disclosureFocus(), shown.disclosureFocus());
    EXPECT_TRUE(v4.revealCorrections.get());
    EXPECT_EQ(v4.homeFeature.get(), V4HomeFeature::clipboard);
    EXPECT_EQ(v4.chromeLeading.get(), 70);
    EXPECT_EQ(v4.chromeCenterY.get(), 22);
    EXPECT_TRUE(v4.awake.get());
    EXPECT_TRUE(v4.statsNew.get());
    EXPECT_EQ(v4.overlay.get(), V4Overlay::models());
    EXPECT_FALSE(v4.compact);
    EXPECT_TRUE(v4.licenses.get());
    EXPECT_EQ(v4.historyTab.get(), "clipboard");
    EXPECT_EQ(pageHooks, hooksBefore);
}

TEST_F(V4StateTest, APageBeyondHomeAndAccountExpandsTheRailAndTheOperationsSetItAsTheyMean) {
    struct Case {
        const char* name;
        bool expandedBefore;
        std::function<void(V4State&)> act;
        bool expandedAfter;
    };
    // In these rows setPage can expand the rail but does not collapse it: home and account leave
    // it as it was. open decides it outright, so home and account collapse a rail that was
    // expanded. goHome expands it although it leads to home.
    const Case cases[] = {
        {"dictation while collapsed", false, [](V4State& s) { s.setPage(V4Page::dictation); }, true},
        {"home while collapsed", false, [](V4State& s) { s.setPage(V4Page::home); }, false},
        {"account while collapsed", false, [](V4State& s) { s.setPage(V4Page::account); }, false},
        {"home while expanded", true, [](V4State& s) { s.setPage(V4Page::home); }, true},
        {"open account while expanded", true, [](V4State& s) { s.open(V4Page::account); }, false},
        {"open home while expanded", true, [](V4State& s) { s.open(V4Page::home); }, false},
        {"open words while collapsed", false, [](V4State& s) { s.open(V4Page::words); }, true},
        {"go home while collapsed", false, [](V4State& s) { s.goHome(); }, true},
    };
    for (const Case& c : cases) {
        V4State state;
        // A fresh state is collapsed, so one toggle gives the expanded start.
        if (c.expandedBefore) {
            state.toggleNavigation();
        }
        ASSERT_EQ(state.navExpanded(), c.expandedBefore) << c.name;
        c.act(state);
        EXPECT_EQ(state.navExpanded(), c.expandedAfter) << c.name;
    }
}

TEST_F(V4StateTest, OnlyASearchWithMoreThanSpacesAndTabsExpandsTheRail) {
    struct Case {
        std::string query;
        bool expands;
    };
    // A no-break space is ignored like a space or a tab, but a line break counts as text, so the
    // last row expands the rail.
    for (const Case& c : {Case{"   ", false}, Case{"\t \u00A0", false}, Case{"", false}, Case{" a ", true},
                          Case{"\n", true}}) {
        V4State state;
        state.setQuery(c.query);
        EXPECT_EQ(state.navExpanded(), c.expands) << "[" << c.query << "]";
        EXPECT_EQ(state.query(), c.query) << "the text stays as typed";
    }
}

TEST_F(V4StateTest, OpeningAPageClearsTheSearchAndHomeKeepsThePageHookRunning) {
    v4.setQuery("keys");
    v4.open(V4Page::keys);
    EXPECT_EQ(v4.query(), "");
    EXPECT_EQ(v4.page(), V4Page::keys);
    v4.setQuery("dict");
    // Unlike open with the home page, goHome leaves the rail expanded while it clears the search.
    v4.goHome();
    EXPECT_EQ(v4.query(), "");
    EXPECT_EQ(v4.page(), V4Page::home);
    EXPECT_TRUE(v4.navExpanded());
}

TEST_F(V4StateTest, CollapsingClearsTheSearchAndExpandingKeepsIt) {
    v4.setQuery("a");
    ASSERT_TRUE(v4.navExpanded());
    v4.toggleNavigation();
    EXPECT_FALSE(v4.navExpanded());
    EXPECT_EQ(v4.query(), "") << "collapsing clears the search";
    // Three spaces do not expand the rail by themselves, so the next toggle still finds it
    // collapsed and is the step that expands it.
    v4.queryBinding().set("   ");
    v4.toggleNavigation();
    EXPECT_TRUE(v4.navExpanded());
    EXPECT_EQ(v4.query(), "   ") << "expanding keeps it";
}

TEST_F(V4StateTest, RevealingTheDisclosureExpandsAndAsksForTheFocusEachTime) {
    int asked = 0;
    auto watch = v4.observeDisclosureFocus([&] { ++asked; });
    v4.revealDisclosure();
    EXPECT_TRUE(v4.navExpanded());
    // The rail is already expanded here and the request still counts. The focus value is a running
    // count, not a flag, so a repeated request remains a change that observers can see.
    v4.revealDisclosure();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(v4.disclosureFocus(), 2);
}

TEST_F(V4StateTest, TheAccountsNameIsItsAddressBeforeTheFirstAtSignCapitalised) {
    struct Case {
        std::string email;
        std::string name;
        std::string initial;
    };
    // Leading at signs are skipped before the name is cut, so "@@bob" gives Bob. With nothing
    // left, as for an empty address or a lone at sign, the word for an account stands in.
    // Capitalising works on whole characters and not on bytes, so é becomes É.
    for (const Case& c : {Case{"anna.k@example.com", "Anna.k", "A"}, Case{"@example.com", "Example.com", "E"},
                          Case{"@@bob", "Bob", "B"}, Case{"élodie@x.fr", "Élodie", "É"},
                          Case{"", "Account", "A"}, Case{"@", "Account", "A"}}) {
        // The flag is false only for the empty address; a lone at sign has it set and still gets
        // the fallback name.
        V4AccountInfo info{!c.email.empty(), c.email};
        EXPECT_EQ(info.displayName(), c.name) << c.email;
        EXPECT_EQ(info.initial(), c.initial) << c.email;
    }
    (void)AppLanguage::select("ru", platform::Defaults::standard());
    EXPECT_EQ(V4AccountInfo{}.displayName(), "Аккаунт");
    // This is the Cyrillic letter, which looks like the Latin one expected above but does not
    // compare equal to it.
    EXPECT_EQ(V4AccountInfo{}.initial(), "А");
}

TEST_F(V4StateTest, HelpCardsAreTheSameOverlayOnlyWithTheSameTopicAndAnchor) {
    const V4Overlay here = V4Overlay::help(V4Help::howcount, {{10, 20}, {30, 40}});
    EXPECT_EQ(here, V4Overlay::help(V4Help::howcount, {{10, 20}, {30, 40}}));
    // One point of difference in the anchor, 20 against 21, is enough to make another card of the
    // same topic.
    EXPECT_NE(here, V4Overlay::help(V4Help::howcount, {{10, 21}, {30, 40}}));
    EXPECT_NE(here, V4Overlay::help(V4Help::potential, {{10, 20}, {30, 40}}));
    EXPECT_EQ(V4Overlay::signin(), V4Overlay::signin());
    EXPECT_NE(V4Overlay::models(), V4Overlay::share());
}

} // namespace
} // namespace marlet
