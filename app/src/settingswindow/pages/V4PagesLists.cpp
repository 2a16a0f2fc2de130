/*
 * Supplies the groups, list rows and remove buttons that give settings pages a common look,
 * passing on the page's palette.
 */
#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/kit/V4Badge2.hpp"
#include "settings/kit/V4Group.hpp"
#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {

ui::View V4Pages::group(std::optional<V4Text> title, std::vector<ui::View> rows, ui::Text foot) const {
    return V4Group{.title = title ? std::optional(*title) : std::nullopt,
                   .titleBadge = std::nullopt,
                   .foot = std::move(foot),
                   .p = p,
                   .rows = std::move(rows)};
}

// The padding is applied before the minimum height and counts towards it: content 20 points high
// makes 40 and is raised to 52, while content 40 high gives a row of 60.
ui::View V4Pages::listRow(ui::View content) const {
    return content.padding({10, 18, 10, 18})
        .frame({.maxWidth = ui::infinity, .minHeight = 52, .alignment = ui::Alignment::leading()});
}

ui::View V4Pages::listRow(std::vector<ui::View> parts) const {
    return listRow(ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 10}, std::move(parts)));
}

// The visible mark is only a "×", so the tooltip has to say what is removed. It is resolved when
// the row is built.
ui::View V4Pages::removeMark(const InterfaceText& tooltip, std::function<void()> action) const {
    return ui::Button(V4Font::styled(ui::Text::verbatim("×"), {.size = 16}).foreground(p.ter()),
                      std::move(action), V4PlainButtonStyle{p})
        .help(tooltip.resolved());
}

} // namespace marlet
