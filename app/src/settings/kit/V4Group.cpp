/*
 * Assembles heading, box and footnote into one leading-aligned column, leaving out the heading or
 * footnote that is not set. The column itself has no spacing; the gaps come from the padding of
 * the parts, so an absent part leaves no gap behind.
 */
#include "settings/kit/V4Group.hpp"

#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/kit/V4Box.hpp"

namespace marlet {

ui::View V4Group::body() const {
    std::vector<ui::View> parts;
    if (title) {
        std::vector<ui::View> heading{
            V4Font::styled(ui::Text(title->uppercased()),
                           {.size = 12, .weight = ui::FontWeight::semibold, .tracking = 0.06})
                .foreground(p.ter())};
        if (titleBadge) {
            heading.push_back(*titleBadge);
        }
        parts.push_back(ui::HStack({.spacing = 6}, heading).padding({.leading = 16, .bottom = 8}));
    }
    parts.push_back(V4Box{p, rows});
    if (foot) {
        // Fixed only vertically: the footnote wraps to the group's width and takes the height it
        // needs.
        parts.push_back(V4Font::styled(*foot, {.size = 12.5, .lineHeight = 1.5})
                            .foreground(p.sec())
                            .fixedSize(false, true)
                            .padding({.top = 8, .leading = 16, .trailing = 16}));
    }
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, parts)
        .padding({.bottom = spacing});
}

} // namespace marlet
