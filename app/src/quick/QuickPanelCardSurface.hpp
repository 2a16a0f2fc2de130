#pragma once

#include "platform/ui/Context.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/View.hpp"

namespace marlet {

// The quiet surface of the card's inner cards: a faint fill with a hairline outline of one shape.
struct QuickPanelCardSurface {
    platform::ui::Shape shape;

    platform::ui::View body(platform::ui::Context& context) const;
};

} // namespace marlet
