/*
 * Lays out the settings rail: a scrolling list with the home row on top, and a search field laid
 * over the space above it. V4State holds the query, the page and whether the list is expanded; the
 * controls change it through its methods and the body is built from it again. Search text reaches
 * the list through visibleItems, which also drops unavailable pages. Keyboard focus is one
 * optional value shared by the search field and the triangle, so at most one of them has it.
 */
#include "settingswindow/rail/V4Rail.hpp"

#include "design/F.hpp"
#include "design/V4Font.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Subscription.hpp"
#include "settings/kit/V4Field.hpp"
#include "settings/kit/V4IconView.hpp"
#include "settingswindow/V4PageAvailability.hpp"
#include "settingswindow/rail/V4NavRow.hpp"
#include "settingswindow/rail/V4Search.hpp"
#include "settingswindow/rail/V4Triangle.hpp"

#include <algorithm>
#include <memory>

namespace marlet {
namespace {

using Focus = V4Rail::Focus;

// A control's share of the rail's one focus value.
ui::Binding<bool> focusBinding(ui::State<std::optional<Focus>> focus, Focus value) {
    // Turning off clears the value only while this control still holds it. If focus goes from
    // search to the triangle and search reports its loss afterwards, the value is already
    // disclosure and stays so.
    return ui::Binding<bool>([focus, value] { return focus.get() == value; },
                             [focus, value](bool on) {
                                 if (on) {
                                     focus.set(value);
                                 } else if (focus.get() == value) {
                                     focus.set(std::nullopt);
                                 }
                             });
}

// The rail's wish for the focus, kept while the rail lives.
struct RailSession {
    // Set on the first run of the body and kept in the context's state, so later runs don't
    // subscribe again.
    bool watching = false;
    // Held here rather than in the body, where it would last for a single run.
    ui::Subscription disclosureFocus;
};

} // namespace

std::vector<V4NavItem> V4Rail::visibleItems(const std::vector<V4NavItem>& items) const {
    std::vector<V4NavItem> shown;
    const std::string& query = v4->query();
    // Availability is checked before the query, so a search can't bring up a page that isn't
    // available. The order of the table is kept.
    std::copy_if(items.begin(), items.end(), std::back_inserter(shown), [&](const V4NavItem& item) {
        return isPageAvailable(item.page, *st) && V4Search::matches(item, query);
    });
    return shown;
}

ui::View V4Rail::body(ui::Context& context) const {
    ui::State<std::optional<Focus>> focus = context.state(std::optional<Focus>{});
    ui::State<bool> inviteHover = context.state(false);
    ui::State<bool> disclosureHover = context.state(false);
    // The new session passed in is just the initial value; later runs get the stored one back,
    // with its flag and subscription.
    const auto& session = context.state(std::make_shared<RailSession>()).get();
    if (!session->watching) {
        session->watching = true;
        // With full keyboard access off the focus stays where it is.
        session->disclosureFocus = v4->observeDisclosureFocus([focus] {
            if (ui::Hosting::current().fullKeyboardAccess()) {
                focus.set(Focus::disclosure);
            }
        });
    }
    ui::View navigation =
        ui::ScrollView({.showsIndicators = false}, list(focus, disclosureHover, inviteHover))
            .padding({13, 0, 0, 0});
    // The 40 points on top make room for the search field, which is an overlay and takes no space
    // in the stack. The field is 26 points high, so subtracting 13 centres it on the window
    // chrome: a centre of 20 gives a top of 7 and a bottom of 33. A centre of 10 would give -3 and
    // is held at 4.
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, {navigation})
        .padding({40, 12, 12, 12})
        .frame(V4State::railWidth, std::nullopt, ui::Alignment::topLeading())
        .frame({.maxHeight = ui::infinity, .alignment = ui::Alignment::top()})
        .background(p.rail())
        .overlay(ui::Shape::rectangle().fill(p.line()).frame(1, std::nullopt), ui::Alignment::trailing())
        .overlay(searchField(focus)
                     .frame({.maxWidth = ui::infinity})
                     .padding({std::max(v4->chromeCenterY.get() - 13, 4.0), v4->chromeLeading.get(), 0, 12}),
                 ui::Alignment::topLeading())
        .accessibilityIdentifier("settings-rail");
}

ui::View V4Rail::list(ui::State<std::optional<Focus>> focus, ui::State<bool> disclosureHover,
                      ui::State<bool> inviteHover) const {
    // Home comes first whatever the query says, which is why sections() asks about it before
    // reporting no results.
    std::vector<ui::View> rows{homeRow(focus, disclosureHover)};
    if (v4->navExpanded()) {
        std::vector<ui::View> listed = sections();
        rows.insert(rows.end(), std::make_move_iterator(listed.begin()),
                    std::make_move_iterator(listed.end()));
    } else {
        rows.push_back(allSettings(inviteHover));
    }
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(rows))
        .padding({10, 0, 0, 0});
}

// The triangle is laid over the row instead of being one of its parts, so it stays a button of its
// own: pressing it toggles the list, pressing elsewhere goes home. The row keeps 22 points free so
// that its content doesn't run under the triangle.
ui::View V4Rail::homeRow(ui::State<std::optional<Focus>> focus, ui::State<bool> disclosureHover) const {
    V4State* state = v4;
    return ui::View(V4NavRow{V4Nav::home(), v4, p, 22, [state] { state->goHome(); }})
        .accessibilityIdentifier("settings-home")
        .accessibilityValue(
            (v4->navExpanded() ? V4Text::localized("Expanded") : V4Text::localized("Collapsed")))
        .overlay(disclosure(focus, disclosureHover), ui::Alignment::trailing());
}

ui::View V4Rail::disclosure(ui::State<std::optional<Focus>> focus, ui::State<bool> disclosureHover) const {
    const bool expanded = v4->navExpanded();
    // The 10-point triangle turns within its own small frame, a quarter turn when expanded. The
    // larger 28 by 29 frame comes after the rotation, so the clickable area stays upright and as
    // high as the row's minimum.
    ui::View triangle = V4Triangle::shape()
                            .fill(disclosureHover.get() ? p.ink() : p.sec())
                            .frame(10, 10)
                            .rotationEffect(expanded ? 90 : 0)
                            .frame(28, 29)
                            .contentShape(ui::Shape::rectangle());
    V4State* state = v4;
    // The label names what a press will do, while the value tells the present state, so the two
    // change together.
    return ui::Button(std::move(triangle), [state] { state->toggleNavigation(); })
        .focused(focusBinding(focus, Focus::disclosure))
        .onHover([disclosureHover](bool inside) { disclosureHover.set(inside); })
        .accessibilityLabel(expanded ? V4Text::localized("Collapse all settings")
                                     : V4Text::localized("Expand all settings"))
        .accessibilityValue(expanded ? V4Text::localized("Expanded") : V4Text::localized("Collapsed"))
        .accessibilityIdentifier("settings-disclosure");
}

std::vector<ui::View> V4Rail::sections() const {
    std::vector<ui::View> shown;
    bool any = false;
    for (const V4Nav::Section& section : V4Nav::sections()) {
        std::vector<V4NavItem> items = visibleItems(section.items);
        // Skipping here, before the title is added, keeps a heading from standing over nothing.
        if (items.empty()) {
            continue;
        }
        any = true;
        if (section.title) {
            shown.push_back(V4Font::styled(ui::Text(InterfaceText(*section.title).uppercased()),
                                           {.size = 12, .weight = ui::FontWeight::semibold, .tracking = 0.06})
                                .foreground(p.ter())
                                .padding({10, 12, 4, 12}));
        }
        for (const V4NavItem& item : items) {
            // The page serves as identity so that a row keeps its own state, such as hover, when a
            // search removes rows above it. With no action given, V4NavRow shows the page itself.
            shown.push_back(
                ui::View(V4NavRow{item, v4, p, 0, nullptr}).id(ui::Id(std::string(rawValue(item.page)))));
        }
    }
    // When the query matches Home, the home row above is already a result, so the message is held
    // back even though no section has a match.
    if (!any && !V4Search::homeMatches(v4->query())) {
        shown.push_back(V4Font::styled(ui::Text(V4Text("No results")), {.size = 12, .lineHeight = 1.45})
                            .foreground(p.sec())
                            .padding({12, 8, 12, 8})
                            .accessibilityIdentifier("settings-search-empty"));
    }
    return shown;
}

// Stands in for the sections while the list is collapsed. The content shape makes the whole strip
// clickable, not just the words, as its fill is clear until hovered.
ui::View V4Rail::allSettings(ui::State<bool> inviteHover) const {
    const bool hovered = inviteHover.get();
    ui::View label = V4Font::styled(ui::Text(V4Text("All settings")), {.size = 12, .lineHeight = 1.5})
                         .foreground(hovered ? p.acc() : p.sec())
                         .padding({0, 36, 0, 8})
                         .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
                         .frame(std::nullopt, 26)
                         .background(ui::Shape::roundedRectangle(6, ui::CornerStyle::continuous)
                                         .fill(hovered ? p.hover() : ui::Color::clear()))
                         .contentShape(ui::Shape::rectangle());
    V4State* state = v4;
    return ui::Button(std::move(label), [state] { state->revealDisclosure(); })
        .onHover([inviteHover](bool inside) { inviteHover.set(inside); })
        .accessibilityLabel(V4Text::localized("Expand all settings"))
        .accessibilityIdentifier("settings-open-all");
}

ui::View V4Rail::searchField(ui::State<std::optional<Focus>> focus) const {
    V4State* state = v4;
    const bool focused = focus.get() == Focus::search;
    const ui::Shape box = ui::Shape::roundedRectangle(7, ui::CornerStyle::continuous);
    // The field edits the query in V4State directly, so there is no separate copy here to keep in
    // step with the list.
    ui::View field = v4PlainTextField(v4->queryBinding(), V4Text("Search"), p.ter(), F::system(12), p.ink(),
                                      nullptr, focusBinding(focus, Focus::search))
                         .accessibilityLabel(V4Text::localized("Search settings"))
                         .accessibilityIdentifier("settings-search")
                         .onKeyPress([state](const ui::KeyPress& key) {
                             // An empty search lets Escape go on to the window.
                             if (key.keyCode != platform::KeyCode::escape || state->query().empty()) {
                                 return ui::KeyResult::ignored;
                             }
                             // With "abc" typed, the first Escape clears the query and is consumed
                             // here; a second one finds it empty and passes on.
                             state->setQuery(std::string());
                             return ui::KeyResult::handled;
                         });
    // The border is drawn over the field, so it ignores clicks and lets them reach the text. It
    // gets thicker and takes the accent colour with focus, without changing the size of the box.
    return ui::HStack({.spacing = 5},
                      {ui::View(V4IconView{V4Icon::search, 13, 1.6}).foreground(p.ter()), std::move(field)})
        .padding(ui::EdgeInsets::horizontal(7))
        .frame(std::nullopt, 26)
        .background(box.fill(p.search()))
        .overlay(box.strokeBorder(focused ? p.acc() : p.line(), {.lineWidth = focused ? 1.5 : 1.0})
                     .allowsHitTesting(false));
}

} // namespace marlet
