/*
 * Shows V4Select, V4Row and V4Badge2 in a hosted window and checks what comes out through node
 * frames, found texts and the host's text dump. The tests that open a menu follow a fixed order:
 * they register a handler for the next menu, click the field, run the clock until idle and only
 * then look at what the handler and the pick callback recorded. In the dump, "shown=" marks a text
 * that was cut, so its absence means that the titles are whole.
 */
#include "settings/kit/V4Select.hpp"

#include "platform/desktop/MenuItem.hpp"
#include "platform/desktop/Menus.hpp"
#include "platform/desktop/OpenMenu.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/Text.hpp"
#include "settings/kit/V4Badge2.hpp"
#include "settings/kit/V4Row.hpp"
#include "settings/kit/V4TextButtonStyle.hpp"
#include "settings/kit/tests/V4KitTest.hpp"
#include "tests/support/VerbatimText.hpp"

#include <algorithm>
#include <gtest/gtest.h>

using namespace marlet;
using marlet::testing::operator""_words;

namespace {

class V4SelectTest : public marlet::testing::V4KitTest {
protected:
    V4Palette p = light;

    // Looks a node up by the name it has in the tree, such as "popup" or "V4Select", and takes the
    // first match.
    ui::Node& kind(ui::HostingWindow& host, std::string_view name) {
        auto found = all(host, name);
        EXPECT_FALSE(found.empty()) << name;
        return *found.front();
    }
};

// A select whose value a model holds.
struct Language {
    // Pointers, so that copies of this view and of its callback keep reaching the test's own
    // objects. Both objects must outlive the host that shows the view.
    ui::Published<std::string>* value;
    V4Palette p;
    std::vector<std::string>* picks;
    ui::View body() const {
        // The select receives the current value and reports a pick through the callback. The field
        // changes its title because the callback stores the pick in the value that this body
        // reads.
        return V4Select<std::string>{
            {{"en", "English"_words}, {"ru", "Русский"_words}, {"ar", "العربية"_words}},
            value->get(),
            p,
            std::nullopt,
            [value = value, picks = picks](const std::string& v) {
                // Picks are logged apart from the value, so a test can tell one report from
                // several reports of the same option.
                picks->push_back(v);
                value->set(v);
            }};
    }
};

} // namespace

TEST_F(V4SelectTest, TheMenuPicksAValueAndTheFieldFollowsItsOwner) {
    ui::Published<std::string> value("ru");
    std::vector<std::string> picks;
    auto host = show(Language{&value, p, &picks}, {{100, 100}, {400, 60}});
    EXPECT_NE(host->findText("Русский"), nullptr);
    // The index counts from zero: "ru" is the second of three options, hence 1.
    EXPECT_NE(host->dump().find("items=[English|Русский|العربية] selected=1"), std::string::npos)
        << host->dump();
    std::vector<std::string> shown;
    // The handler has to be in place before the click, because it acts on the next menu to open.
    desktop.menus().whenNextMenuOpens([&](platform::OpenMenu& menu) {
        shown = menu.titles();
        // Also counted from zero: "#2" is the third option, and the recorded pick is "ar".
        menu.click("#2");
    });
    // The click lands 5 points inside the leading edge, far from the chevron, to show that the
    // whole field opens the menu.
    desktop.inputEvents().click(host->screenPoint({kind(*host, "popup").frame().minX() + 5, 15}));
    clock.runUntilIdle();
    EXPECT_EQ(shown.size(), 3u) << "a click at the leading end of the field opens the menu";
    EXPECT_EQ(picks, std::vector<std::string>{"ar"});
    EXPECT_NE(host->findText("العربية"), nullptr);
    EXPECT_EQ(kind(*host, "popup").frame(), kind(*host, "V4Select").frame()) << "the pop-up covers the field";
}

TEST_F(V4SelectTest, TheShownTitleAndWidthFollowTheRules) {
    struct Case {
        std::vector<std::pair<int, InterfaceText>> options;
        int value;
        std::optional<double> fixedWidth;
        std::string shown;
    };
    // Eighty wide letters exceed every width offered below, so the limits decide the size and not
    // the title.
    std::string longTitle(80, 'w');
    const Case cases[] = {
        {{{1, "One"_words}, {2, "Two"_words}}, 2, 150, "Two"},
        {{{1, InterfaceText::verbatim(longTitle)}}, 1, 300, longTitle},
        {{{1, InterfaceText::verbatim(longTitle)}}, 1, std::nullopt, longTitle},
    };
    for (const Case& c : cases) {
        auto host =
            show(V4Select<int>{c.options, c.value, p, c.fixedWidth, [](const int&) {}}, {{0, 0}, {400, 60}});
        const ui::Node& field = kind(*host, "V4Select");
        EXPECT_EQ(field.frame().size.height, 30);
        // The three cases in numbers: 150 stays 150, 300 is held to 240, and without a fixed width
        // the long title fills the 400 on offer.
        EXPECT_EQ(field.frame().size.width, c.fixedWidth ? std::min(*c.fixedWidth, 240.0) : 400)
            << "a fixed width up to the cap; else as much of the title as the offer holds";
        // The dump carries the full title even where the field is too narrow to draw it, so this
        // checks which option is shown and not how much of it is visible.
        EXPECT_NE(host->dump().find("text \"" + c.shown + "\""), std::string::npos) << host->dump();
    }
    // The offer of 150 is below the cap of 240, and the field keeps 240 and runs past it.
    auto narrow =
        show(V4Select<int>{{{1, InterfaceText::verbatim(longTitle)}}, 1, p, std::nullopt, [](const int&) {}},
             {{0, 0}, {150, 60}});
    EXPECT_EQ(kind(*narrow, "V4Select").frame().size.width, 240) << "a narrow offer still leaves the cap";
    // With no options there is no title to measure, and what remains is the fixed part of the
    // field.
    auto empty = show(V4Select<int>{{}, 0, p, std::nullopt, [](const int&) {}}, {{0, 0}, {400, 60}});
    EXPECT_EQ(kind(*empty, "V4Select").frame().size.width, 40)
        << "an empty title, the insets and the chevron";
}

// In a settings row the select takes the width its label leaves free before it cuts its title.
TEST_F(V4SelectTest, InARowALongTitleTakesTheFreeWidthBeforeItIsCut) {
    const std::string title = "Automatically · Parakeet TDT v3, multilingual";
    // Builds the same row at a given width with its height left free, so that the width is the one
    // thing that differs between the two cases.
    auto row = [&](double width) {
        return show(
            ui::View(
                V4Row{.label = "Model"_words,
                      .lead = std::nullopt,
                      .labelExtra = std::nullopt,
                      .hint = "Follows the speech language"_words,
                      .warn = false,
                      .p = p,
                      .control =
                          V4Select<int>{
                              {{1, InterfaceText::verbatim(title)}}, 1, p, std::nullopt, [](const int&) {}},
                      .controlGivesWay = true})
                .frame(width, std::nullopt),
            {{0, 0}, {width, 80}});
    };
    auto wide = row(640);
    const ui::Node& field = kind(*wide, "V4Select");
    // More than 240 shows that the cap is no upper limit for a select in a row that has room to
    // give.
    EXPECT_GT(field.frame().size.width, 240);
    EXPECT_EQ(wide->dump().find("shown="), std::string::npos) << "the title whole\n" << wide->dump();
    // The right edge belongs at 640 − 18 = 622; half a point is allowed for rounding.
    EXPECT_NEAR(field.frame().maxX(), 640 - 18, 0.5) << "at the row's trailing inset";
    EXPECT_NE(wide->findText("Follows the speech language"), nullptr);

    auto tight = row(420);
    // In the tight row the select keeps at least 240 and gives up part of its title, and its right
    // edge must still stay within 420 − 18 = 402.
    EXPECT_GE(kind(*tight, "V4Select").frame().size.width, 240);
    EXPECT_NE(tight->dump().find("shown="), std::string::npos) << "cut at its end where the row is full";
    EXPECT_LE(kind(*tight, "V4Select").frame().maxX(), 420 - 18 + 0.5);
}

// Any other control keeps its whole title: the label and its hint wrap in the width it leaves.
TEST_F(V4SelectTest, InARowAControlThatDoesNotGiveWayKeepsItsWholeTitleBesideALongHint) {
    // controlGivesWay is left out here, so the row uses its default, under which the button keeps
    // its full width.
    auto row =
        show(ui::View(V4Row{.label = "Check for updates automatically"_words,
                            .lead = std::nullopt,
                            .labelExtra = std::nullopt,
                            .hint = "Once a day Marlet asks the Marlet website for the number of the "_words
                                    "latest version",
                            .warn = false,
                            .p = p,
                            .control = ui::Button(
                                ui::Text::verbatim("Check now").font(ui::Font::system(13)), [] {},
                                V4TextButtonStyle{p})})
                 .frame(500, std::nullopt),
             {{0, 0}, {500, 120}});
    // The search covers the whole dump, so a cut label or hint fails it as well as a cut button
    // title.
    EXPECT_EQ(row->dump().find("shown="), std::string::npos) << "nothing cut\n" << row->dump();
    const ui::Node* control = row->findText("Check now");
    // Fatal on purpose of order: the next line reads through this pointer.
    ASSERT_NE(control, nullptr);
    EXPECT_NEAR(control->frame().maxX(), 500 - 18, 0.5) << "at the row's trailing inset";
}

TEST_F(V4SelectTest, AStoredValueOfNoOptionShowsNoneSelectedAndStaysUntilAPick) {
    ui::Published<std::string> value("de");
    std::vector<std::string> picks;
    auto host = show(Language{&value, p, &picks}, {{100, 100}, {400, 60}});
    // No option matches "de", and the field must not fall back to the first one.
    EXPECT_EQ(host->findText("English"), nullptr) << host->dump();
    EXPECT_NE(host->dump().find("items=[English|Русский|العربية] selected=-1"), std::string::npos)
        << host->dump();
    std::vector<platform::MenuItem::State> states;
    desktop.menus().whenNextMenuOpens([&](platform::OpenMenu& menu) {
        // The states are copied inside the handler, while the menu is open, because the handler
        // then dismisses it.
        for (const auto& item : menu.menu().items()) {
            states.push_back(item->state());
        }
        menu.dismiss();
    });
    desktop.inputEvents().click(host->screenPoint({kind(*host, "popup").frame().minX() + 5, 15}));
    clock.runUntilIdle();
    // Comparing with a vector of three also checks the number of items, not just that none is
    // checked.
    EXPECT_EQ(states, std::vector<platform::MenuItem::State>(3, platform::MenuItem::State::off))
        << "no option is checked";
    // Opening and dismissing the menu must neither report a pick nor replace the stored value.
    EXPECT_TRUE(picks.empty());
    EXPECT_EQ(value.get(), "de");
}

TEST_F(V4SelectTest, BadgesTakeTheirKindsColours) {
    const std::pair<V4BadgeKind, ui::Color> kinds[] = {{V4BadgeKind::local, p.sel()},
                                                       {V4BadgeKind::cloud, ui::Color::hex(0xB76027, 0.12)},
                                                       {V4BadgeKind::beta, p.fill()}};
    for (auto [badgeKind, fill] : kinds) {
        // The label is the same for all three kinds, so the fill can differ through the kind
        // alone.
        auto host = show(V4Badge2{badgeKind, "Local"_words, p}, {{0, 0}, {200, 40}});
        // The colour is resolved to hex because that is the form in which the dump writes a fill.
        EXPECT_NE(host->dump().find("fill=" + fill.resolve({}, {}).hex()), std::string::npos) << host->dump();
        EXPECT_EQ(kind(*host, "V4Badge2").frame().size.height, 19) << "a 17-point line and 1 above and below";
    }
}
