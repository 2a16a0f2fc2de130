#pragma once

#include "platform/ui/Path.hpp"
#include "platform/ui/Shape.hpp"

namespace marlet {

namespace ui = platform::ui;

// The rail's disclosure triangle, pointing right: 5s wide and 7s high for s a tenth of the shorter
// side, kept to the top-left square of the rectangle.
namespace V4Triangle {

ui::Path path(const ui::Rect& in);
ui::Shape shape();

} // namespace V4Triangle
} // namespace marlet
