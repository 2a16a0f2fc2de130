/*
 * Shared building blocks for the settings pages: they wrap the kit's frame, group, row, hero and
 * button types and fill in the palette the pages hold, so a page passes only its texts and
 * controls. Rows go into groups, groups into a frame, and a button's click reaches the settings
 * window through act().
 */
#include "settingswindow/pages/V4Pages.hpp"

#include "common/V4Text.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/kit/V4ButtonStyle.hpp"
#include "settings/kit/V4Group.hpp"
#include "settings/kit/V4Hero.hpp"
#include "settings/kit/V4PageFrame.hpp"
#include "settings/kit/V4Row.hpp"
#include "settings/kit/V4TextButtonStyle.hpp"
#include "settingswindow/PrefsWindow.hpp"

namespace marlet {

// The groups are stacked without spacing, so any gap between them has to come from the groups
// themselves.
ui::View V4Pages::frame(const V4Text& title, std::vector<ui::View> groups) const {
    return V4PageFrame{
        title, p, v4->compact,
        ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(groups))};
}

// Turns a member function of the window into a plain callback. The window is captured when the
// callback is made, not looked up at the click; if there was none then, the callback does nothing.
std::function<void()> V4Pages::act(void (PrefsWindow::*action)()) const {
    return [c = ctl, action] {
        if (c) {
            (c->*action)();
        }
    };
}

ui::View V4Pages::row(InterfaceText label, std::optional<InterfaceText> hint, ui::View control,
                      std::optional<ui::View> lead, bool warn) const {
    return V4Row{.label = std::move(label),
                 .lead = std::move(lead),
                 .labelExtra = std::nullopt,
                 .hint = std::move(hint),
                 .warn = warn,
                 .p = p,
                 .control = std::move(control)};
}

// Differs from row() in that the control gives way, and in that it never carries the warning look.
ui::View V4Pages::selectRow(InterfaceText label, std::optional<InterfaceText> hint, ui::View select,
                            std::optional<ui::View> lead) const {
    return V4Row{.label = std::move(label),
                 .lead = std::move(lead),
                 .labelExtra = std::nullopt,
                 .hint = std::move(hint),
                 .warn = false,
                 .p = p,
                 .control = std::move(select),
                 .controlGivesWay = true};
}

ui::View V4Pages::group(std::optional<V4Text> title, std::vector<ui::View> rows,
                        std::optional<InterfaceText> foot) const {
    // Stays empty without a foot, so that the group can tell no foot from an empty one.
    std::optional<ui::Text> footText;
    if (foot) {
        footText = ui::Text(*foot);
    }
    return V4Group{.title = title ? std::optional(*title) : std::nullopt,
                   .titleBadge = std::nullopt,
                   .foot = std::move(footText),
                   .p = p,
                   .rows = std::move(rows)};
}

// The small kind has a style of its own. The other kinds share one style, which is told only
// whether the button is the primary one.
ui::View V4Pages::button(const InterfaceText& label, std::function<void()> action, ButtonKind kind) const {
    ui::View text = ui::Text(label).font(ui::Font::system(13));
    if (kind == ButtonKind::small) {
        return ui::Button(std::move(text), std::move(action), V4TextButtonStyle{p});
    }
    return ui::Button(std::move(text), std::move(action), V4ButtonStyle{p, kind == ButtonKind::primary});
}

// Puts the value in the format's placeholder: "after %@ days" with "14" reads "after 14 days".
InterfaceText V4Pages::argumentText(const V4Text& format, std::string value) {
    return format.filled({std::move(value)});
}

// For text that is already final: it is shown as it stands, not used as a key for a translation.
InterfaceText V4Pages::reloadedText(const std::string& text) {
    return InterfaceText::verbatim(text);
}

// The actions view is handed over whole, so a page can place one button there or a stack of
// several.
ui::View V4Pages::featureHero(V4Icon icon, InterfaceText title, InterfaceText text, ui::View actions) const {
    return V4Hero{icon, std::move(title), std::move(text), p, std::move(actions)};
}

} // namespace marlet
