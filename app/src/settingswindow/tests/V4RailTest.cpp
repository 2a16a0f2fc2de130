/*
 * Shows the settings rail in a hosted window and checks it through the view tree: rows and headers
 * are read back from the text dump, frames and accessibility values from the nodes. Shared state
 * objects drive the rail, so a test changes the page, the query or an availability flag there, or
 * clicks and types, and then reads the tree again. A few tests skip the window and call the search
 * matcher, the triangle path or the static tables directly. Tests that loop over cases close each
 * window before showing the next, and those that depend on a fresh rail also make a new state per
 * case.
 */
#include "settingswindow/rail/V4Rail.hpp"

#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/Inspection.hpp"
#include "settingswindow/rail/V4NavRow.hpp"
#include "settingswindow/rail/V4Search.hpp"
#include "settingswindow/rail/V4Triangle.hpp"
#include "settingswindow/tests/SettingsWindowTest.hpp"

#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace marlet {
namespace {

namespace ui = platform::ui;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The first line of a view's dump: its kind, text, frame and details.
std::string line(const ui::Node& node) {
    // dumpTree takes a non-const node, hence the cast. Without a newline in the dump, find gives
    // npos and substr keeps the whole text.
    const std::string dumped = ui::dumpTree(const_cast<ui::Node&>(node));
    return dumped.substr(0, dumped.find('\n'));
}

// Cuts the text out of the dump line between its first two quotes. For a line starting with text
// "Home", open is 5 and close is 10, so substr(6, 4) gives Home. A missing quote gives an empty
// string.
std::string textOf(const ui::Node& node) {
    const std::string first = line(node);
    const std::size_t open = first.find('"');
    // A missing opening quote is passed on as npos, so the one test of close below covers both
    // quotes.
    const std::size_t close = open == std::string::npos ? open : first.find('"', open + 1);
    return close == std::string::npos ? std::string() : first.substr(open + 1, close - open - 1);
}

// Gives the first match in findAll's order, or null when nothing matches, so callers assert or
// test the result before using it.
ui::Node* findFirst(ui::Node& root, const std::function<bool(const ui::Node&)>& matches) {
    std::vector<ui::Node*> found = ui::findAll(root, matches);
    return found.empty() ? nullptr : found.front();
}

// Compares by name: the project's own views appear under their type name, such as V4NavRow, and
// basic ones in lower case, such as text or circle.
bool isKind(const ui::Node& node, std::string_view kind) {
    return node.blueprint().kind() == kind;
}

// Starts each test with both availability flags on, so the full list of pages is the baseline and
// a test for missing pages switches them off itself.
class V4RailTest : public testing::SettingsWindowTest {
protected:
    V4RailTest() {
        st.punctuationAvailable.set(true);
        st.typingToolsAvailable.set(true);
        v4.chromeLeading.set(56);
        v4.chromeCenterY.set(14);
    }
    // The rail gets pointers to the fixture's v4 and st, so a later change to either reaches a
    // window already shown.
    std::shared_ptr<ui::HostingWindow> rail(V4Palette p) {
        return show(V4Rail{&v4, &st, p}, {{0, 0}, {216, 640}});
    }
    std::shared_ptr<ui::HostingWindow> rail() { return rail(light); }

    // The titles of the listed entries and of the section headers, top to bottom.
    std::vector<std::string> listed(ui::HostingWindow& host) {
        // Tests call this straight after changing the query or a flag, without running the clock,
        // so the tree is brought up to date before it is read.
        host.layoutIfNeeded();
        std::vector<std::string> titles;
        // Rows and texts are collected in one pass to keep their order on screen; two separate
        // searches would lose where a header stands among the rows.
        for (ui::Node* row : ui::findAll(*host.graph().root(), [](const ui::Node& n) {
                 return isKind(n, "V4NavRow") || isKind(n, "text");
             })) {
            if (isKind(*row, "V4NavRow")) {
                titles.push_back(rowTitle(*row));
            } else if (!inRow(*row)) {
                // A row's own title is a text node too. Without the inRow test Home would be
                // listed twice, as "Home" and again as "[Home]".
                titles.push_back("[" + textOf(*row) + "]");
            }
        }
        return titles;
    }
    // Climbs from the parent upwards, so the node itself is not counted as its own row.
    static bool inRow(const ui::Node& node) {
        for (const ui::Node* n = node.parent(); n; n = n->parent()) {
            if (isKind(*n, "V4NavRow")) {
                return true;
            }
        }
        return false;
    }
    static std::string rowTitle(ui::Node& row) {
        ui::Node* title = findFirst(row, [](const ui::Node& n) { return isKind(n, "text"); });
        return title ? textOf(*title) : std::string();
    }
    // typeText names no target: the click has to come first to give the search field the focus.
    void type(ui::HostingWindow& host, std::string_view text) {
        click(host, "settings-search");
        typeText(text);
    }
};

// Goes through one full cycle in a single window: collapsed, expanded, a page chosen, collapsed
// again, then opened by the home row.
TEST_F(V4RailTest, CollapsedTheRailShowsHomeAndAllSettingsExpandedEverySectionInOrder) {
    auto host = rail();
    EXPECT_THAT(listed(*host), ElementsAre("Home", "[All settings]"));
    EXPECT_EQ(node(*host, "settings-home").attributes().accessibility.value, "Collapsed");
    ui::Node* invite =
        findFirst(node(*host, "settings-open-all"), [](const ui::Node& n) { return isKind(n, "text"); });
    ASSERT_NE(invite, nullptr);
    // The line box is two levels above the text node, so its height of 18 points (12 times 1.5) is
    // read there.
    EXPECT_EQ(invite->parent()->parent()->frame().size.height, 12 * 1.5) << "its line box";
    // The icon stands beside the search field, not inside it, so the search starts from the
    // field's parent.
    ui::Node* icon = findFirst(*node(*host, "settings-search").parent(),
                               [](const ui::Node& n) { return isKind(n, "V4IconView"); });
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->frame().size, (ui::Size{13, 13}));
    click(*host, "settings-open-all");
    EXPECT_TRUE(v4.navExpanded());
    // Entries of the first section come with no header, so Keyboard shortcuts and History follow
    // Home directly.
    EXPECT_THAT(listed(*host),
                ElementsAre("Home", "Keyboard shortcuts", "History", "[FEATURES]", "Dictation",
                            "Voice commands", "Proofreading", "Layout auto-fix", "Meetings", "Keep Mac awake",
                            "[WORDS & EXCEPTIONS]", "Dictionary", "Layout exceptions", "[APP]", "General",
                            "Statistics", "Appearance", "Privacy"));
    EXPECT_EQ(node(*host, "settings-disclosure").attributes().accessibility.label, "Collapse all settings");
    // Under the 40 points of the title strip, the scroll view's 13 and the list's 10.
    EXPECT_EQ(node(*host, "settings-home").frame(), (ui::Rect{{12, 63}, {192, 29}}));
    EXPECT_THAT(line(node(*host, "FEATURES")), ::testing::HasSubstr("font=12 semibold"));
    click(*host, "Statistics");
    EXPECT_EQ(v4.page(), V4Page::stats);
    // The list must be closed before the click on home, or the last check would pass without the
    // home row having opened anything.
    click(*host, "settings-disclosure");
    EXPECT_FALSE(v4.navExpanded());
    EXPECT_EQ(node(*host, "settings-disclosure").attributes().accessibility.label, "Expand all settings");
    click(*host, "settings-home");
    EXPECT_EQ(v4.page(), V4Page::home);
    EXPECT_TRUE(v4.navExpanded()) << "the home row also opens the list";
}

// A blank query counts as no query and leaves the collapsed pair. With a real one Home stays,
// sections without a match lose their header too, and "дикт" shows entries whose titles do not
// hold it.
TEST_F(V4RailTest, TheSearchFiltersSectionsAndKeepsHomeWithNoResultsOnlyWhenNothingMatches) {
    struct Case {
        std::string query;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"   ", {"Home", "[All settings]"}},
        {"клавиши", {"Home", "Keyboard shortcuts"}},
        {"Клавиши", {"Home", "Keyboard shortcuts"}},
        {"SHORTCUTS", {"Home", "Keyboard shortcuts"}},
        {"главное", {"Home"}},
        {"zqzq", {"Home", "[No results]"}},
        {"дикт", {"Home", "Keyboard shortcuts", "History", "[FEATURES]", "Dictation"}},
    };
    for (const Case& c : cases) {
        // A query also expands the rail, so each case gets its own state and no expansion carries
        // over from the one before.
        V4State state;
        state.setQuery(c.query);
        auto host = show(V4Rail{&state, &st, light}, {{0, 0}, {216, 640}});
        EXPECT_EQ(listed(*host), c.rows) << "[" << c.query << "]";
        // Among these cases the node exists for "zqzq". Its top of 92 is the home row's 63 plus
        // its height of 29.
        if (ui::Node* empty = host->find("settings-search-empty")) {
            EXPECT_EQ(empty->frame().origin, (ui::Point{12, 92})) << "under the home row";
            EXPECT_THAT(line(*empty), ::testing::HasSubstr("insets=12,8,12,8"));
        }
        host->window().close();
    }
}

TEST_F(V4RailTest, AnEntryMatchesByItsRussianEnglishAndInterfaceTitlesAndItsKeywords) {
    const V4NavItem keys = V4Nav::sections()[0].items[0];
    const V4NavItem general = V4Nav::sections()[3].items[0];
    struct Case {
        // A reference, so the copies in keys and general must outlive the table; both are locals
        // of the test.
        const V4NavItem& item;
        std::string query;
        bool matches;
    };
    // An empty or blank query matches an entry. Spaces and tabs around a word are ignored, as "
    // hold\t" shows, but "keys\n" with its line break does not match.
    const Case cases[] = {
        {keys, "", true},
        {keys, " \t ", true},
        {keys, "клав", true},
        {keys, "Keyboard", true},
        {keys, " hold\t", true},
        {keys, "keys\n", false},
        {general, "лицензии", true},
        {general, "what's new", true},
        {general, "микрофон", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(V4Search::matches(c.item, c.query), c.matches)
            << c.item.en.english() << " [" << c.query << "]";
    }
    EXPECT_TRUE(V4Search::homeMatches("  ГЛАВНОЕ "));
    // The opposite of the entry rule: a blank query matches any entry tried above but does not
    // count as a match for home.
    EXPECT_FALSE(V4Search::homeMatches("   "));
    EXPECT_FALSE(V4Search::homeMatches("zqzq"));
}

TEST_F(V4RailTest, TheTurkishCapitalIMatchesItsOwnSmallIOnlyInATurkishInterface) {
    const V4NavItem dictation = V4Nav::sections()[1].items[0];
    EXPECT_FALSE(V4Search::matches(dictation, "İ")) << "without a locale İ lowers to i with a dot above";
    // The same item and query are tried again after the switch to Turkish, where the capital
    // lowers to a plain i, a letter that "Dictation" contains.
    testing::installAppStrings(bundle, {"tr"});
    language("tr");
    EXPECT_TRUE(V4Search::matches(dictation, "İ"));
}

// Changes the query and the flags under one open window, so the list has to follow both without
// being shown again.
TEST_F(V4RailTest, AnUnavailablePageIsNeverListedWhateverIsTyped) {
    st.punctuationAvailable.set(false);
    st.typingToolsAvailable.set(false);
    v4.setQuery("proofreading");
    auto host = rail();
    EXPECT_THAT(listed(*host), ElementsAre("Home")) << "home's keywords hold the word: no No results";
    v4.setQuery("layout");
    EXPECT_THAT(listed(*host), ElementsAre("Home"));
    // The earlier queries have already expanded the rail, so clearing the query gives the sections
    // and not the collapsed pair.
    v4.setQuery("");
    const auto rows = listed(*host);
    const auto words = std::find(rows.begin(), rows.end(), "[WORDS & EXCEPTIONS]");
    // Stops the test when the header is absent, since the two lines below read past this iterator.
    ASSERT_NE(words, rows.end());
    EXPECT_EQ(*(words + 1), "Dictionary");
    EXPECT_EQ(*(words + 2), "[APP]") << "the section keeps only the dictionary";
    st.typingToolsAvailable.set(true);
    EXPECT_THAT(listed(*host), ::testing::Contains("Layout exceptions")) << "shown once the Mac can offer it";
}

TEST_F(V4RailTest, TypingExpandsTheRailAndEscapeClearsTheSearchThenGoesOnToTheWindow) {
    auto host = rail();
    int cancelled = 0;
    // Counts the cancels that get through to the window, which tells an Escape used up by the
    // field from one passed on.
    host->cancelOperationHandler = [&] { ++cancelled; };
    type(*host, "dict");
    EXPECT_EQ(v4.query(), "dict");
    EXPECT_TRUE(v4.navExpanded());
    EXPECT_THAT(ui::dumpTree(*host->graph().root()),
                ::testing::HasSubstr("border=" + light.acc().resolve({}, {}).hex() + " width=1.5"))
        << "the focused field's accent border";
    desktop.inputEvents().tapKey(platform::KeyCode::escape);
    clock.runUntilIdle();
    EXPECT_EQ(v4.query(), "");
    EXPECT_TRUE(v4.navExpanded()) << "Escape changes nothing else";
    EXPECT_EQ(cancelled, 0) << "handled by the field";
    desktop.inputEvents().tapKey(platform::KeyCode::escape);
    clock.runUntilIdle();
    EXPECT_EQ(cancelled, 1) << "an empty field lets it pass";
}

// The click lands on a button that goes away when the list opens, so the test asks where the focus
// is afterwards.
TEST_F(V4RailTest, AllSettingsMovesTheFocusToTheDisclosureOnlyWithFullKeyboardAccess) {
    for (bool fullKeyboardAccess : {false, true}) {
        ui::Hosting::current().setFullKeyboardAccess(fullKeyboardAccess);
        // A new state brings the rail back to collapsed; otherwise the second pass would have no
        // settings-open-all to click.
        V4State state;
        auto host = show(V4Rail{&state, &st, light}, {{0, 0}, {216, 640}});
        click(*host, "settings-search");
        // The responder is the field's inner child, not the node with the identifier. The pointer
        // is kept across the click to show that the very same node still holds the focus.
        ui::Node* field = &node(*host, "settings-search").child(0);
        ASSERT_EQ(host->focus().responder(), field);
        click(*host, "settings-open-all");
        EXPECT_TRUE(state.navExpanded());
        EXPECT_EQ(host->focus().responder(), fullKeyboardAccess ? &node(*host, "settings-disclosure") : field)
            << fullKeyboardAccess;
        host->window().close();
    }
}

TEST_F(V4RailTest, ALongTitleFallsToTwelvePointsThenWrapsAndOnlyThenTheRowGrows) {
    struct Case {
        V4Text title;
        double size;
        bool grows;
    };
    const Case cases[] = {{V4Text::verbatim("Встречи"), 13, false},
                          {V4Text::verbatim("Конфиденциальность"), 12, false},
                          {V4Text::verbatim("Не давать Mac уснуть ночью"), 12, true}};
    for (const Case& c : cases) {
        // The row is shown without the rail around it, so the root's frame measured below is the
        // row's own.
        V4NavRow row{{V4Page::privacy, V4Icon::lock, c.title}, &v4, light, 0, nullptr};
        auto host = show(row, {{0, 0}, {216, 120}});
        ui::Node* title =
            findFirst(*host->graph().root(), [](const ui::Node& n) { return isKind(n, "text"); });
        ASSERT_NE(title, nullptr);
        // The cast to int gives "13" where a double would give "13.000000", and the trailing space
        // keeps "font=12 " from matching a longer number.
        EXPECT_THAT(line(*title), ::testing::HasSubstr("font=" + std::to_string(int(c.size)) + " "))
            << c.title.english();
        EXPECT_EQ(host->graph().root()->frame().size.height > V4NavRow::minHeight, c.grows)
            << c.title.english();
        EXPECT_EQ(host->graph().root()->frame().size.width, V4NavRow::width);
        host->window().close();
    }
}

TEST_F(V4RailTest, TheDotsMarkOnlyTheirRowsAndKeepAwakeIsAmberInTheDarkOchreInTheLight) {
    v4.open(V4Page::general);
    auto host = rail();
    EXPECT_EQ(host->find("settings-dot-stats"), nullptr);
    EXPECT_EQ(host->find("settings-dot-awake"), nullptr);
    v4.statsNew.set(true);
    v4.awake.set(true);
    clock.runUntilIdle();
    // Climbs from the dot to the row around it and gives that row's title, or an empty string when
    // the dot is in no row.
    const auto rowOf = [&](std::string_view id) {
        for (ui::Node* n = &node(*host, id); n; n = n->parent()) {
            if (isKind(*n, "V4NavRow")) {
                return rowTitle(*n);
            }
        }
        return std::string();
    };
    EXPECT_EQ(rowOf("settings-dot-stats"), "Statistics");
    EXPECT_EQ(rowOf("settings-dot-awake"), "Keep Mac awake");
    // Takes the window as a parameter because it is used on the light rail and then on the dark
    // one.
    auto fill = [this](ui::HostingWindow& window) {
        ui::Node* circle = findFirst(node(window, "settings-dot-awake"),
                                     [](const ui::Node& n) { return isKind(n, "circle"); });
        return circle ? line(*circle) : std::string();
    };
    EXPECT_THAT(fill(*host), ::testing::HasSubstr("C07A17"));
    host->window().close();
    auto night = rail(dark);
    EXPECT_THAT(fill(*night), ::testing::HasSubstr("F0B35A"));
}

TEST_F(V4RailTest, OnlyTheShownPagesRowIsSelectedAndAccountSelectsNone) {
    v4.open(V4Page::stats);
    auto host = rail();
    // Searches the tree anew at each call, and reads the selection from the accessibility state of
    // the row's first child rather than from its colours.
    auto selected = [&] {
        std::vector<std::string> rows;
        for (ui::Node* n : ui::findAll(*host->graph().root(), [](const ui::Node& n) {
                 return isKind(n, "V4NavRow") && n.child(0).attributes().accessibility.isSelected;
             })) {
            rows.push_back(rowTitle(*n));
        }
        return rows;
    };
    EXPECT_THAT(selected(), ElementsAre("Statistics"));
    click(*host, "Privacy");
    EXPECT_THAT(selected(), ElementsAre("Privacy"));
    // Account has no row in the list, so opening it must clear the earlier selection instead of
    // leaving Privacy marked.
    v4.open(V4Page::account);
    v4.toggleNavigation();
    clock.runUntilIdle();
    EXPECT_THAT(selected(), IsEmpty());
}

TEST_F(V4RailTest, TheSearchFieldLinesUpWithTheWindowButtonsAndKeepsFourPointsFromTheTop) {
    struct Case {
        double centerY;
        double top;
    };
    // The field is 26 points high, so centring puts its top at centerY minus 13, but never above
    // 4. A centre of 14 would give 1 and is raised to 4; 17 gives exactly 4, 20 gives 7 and 30
    // gives 17.
    for (const Case& c : {Case{14, 4}, Case{17, 4}, Case{20, 7}, Case{30, 17}}) {
        v4.chromeCenterY.set(c.centerY);
        v4.chromeLeading.set(64);
        auto host = rail();
        ui::Node* box = node(*host, "settings-search").parent();
        // Climbs to the enclosing box by its height of 26, the one mark it is known by here; the
        // assertion catches the case where none is found.
        while (box && box->frame().size.height != 26) {
            box = box->parent();
        }
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->frame().minY(), c.top) << c.centerY;
        EXPECT_EQ(box->frame().minX(), 64);
        EXPECT_EQ(box->frame().maxX(), V4State::railWidth - 12);
        host->window().close();
    }
}

TEST_F(V4RailTest, TheTriangleKeepsToTheTopLeftSquareAndTheTablesAreBuiltOnce) {
    // In a 20 by 10 rectangle the square has a side of 10, so the points lie at 0.3, 0.8 and 0.3
    // of the side across and 0.15, 0.5 and 0.85 down. The extra width changes nothing.
    const ui::Path triangle = V4Triangle::path({{0, 0}, {20, 10}});
    ASSERT_EQ(triangle.elements().size(), 4u);
    EXPECT_EQ(triangle.elements()[0].points[0], (ui::Point{3, 1.5}));
    EXPECT_EQ(triangle.elements()[1].points[0], (ui::Point{8, 5}));
    EXPECT_EQ(triangle.elements()[2].points[0], (ui::Point{3, 8.5}));
    // Equal addresses show that both calls return a reference to one table and not to a rebuilt
    // copy.
    EXPECT_EQ(&V4Nav::sections(), &V4Nav::sections());
    EXPECT_EQ(&V4Search::keywords(), &V4Search::keywords());
    // One entry for each of the 15 listed pages and one for account, which has keywords though the
    // rail gives it no row.
    EXPECT_EQ(V4Search::keywords().size(), 16u);
    EXPECT_EQ(V4Search::keywords().at(V4Page::account), "аккаунт выйти account sign out");
}

} // namespace
} // namespace marlet
