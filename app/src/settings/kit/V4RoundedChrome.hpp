#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"

#include <optional>

namespace marlet {

// `content` on a card: a rounded rectangle of `radius` (circular corners) filled with `fill` or the
// palette's group colour, a hairline edge inside it that takes no clicks, and the card's two shadows.
ui::View v4RoundedChrome(ui::View content, const V4Palette& palette, std::optional<ui::Color> fill,
                         double radius);

} // namespace marlet
