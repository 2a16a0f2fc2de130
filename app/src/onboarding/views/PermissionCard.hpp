#pragma once

#include "common/InterfaceText.hpp"
#include "design/Water.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <optional>
#include <string>

namespace marlet {

namespace ui = platform::ui;

// A permission of the permissions step: a badge with its glyph (a tick once granted), the title and
// the reason under it, and while it is missing one button that hands over to the caller.
struct PermissionCard {
    static constexpr double minHeight = 98;
    static constexpr std::string_view buttonIdentifier = "onboarding-permission-button";

    std::string icon;
    InterfaceText title;
    InterfaceText detail;
    bool granted = false;
    InterfaceText button;
    Water w;
    std::function<void()> action;

    ui::View body(ui::Context& context) const;

    // What both permission cards are made of: the rounded card around the content, the glyph's
    // badge and the action button on the tour's deep surface.
    static ui::View chrome(ui::View content, const Water& w, ui::Alignment alignment);
    static ui::View badge(std::string glyph, const Water& w);
    // `minWidth` holds the surface, side insets included, at least that wide.
    static ui::View actionButton(const InterfaceText& title, const Water& w, std::function<void()> action,
                                 std::optional<double> minWidth = std::nullopt);
};

} // namespace marlet
