#pragma once

#include "platform/ui/View.hpp"

#include <functional>

namespace marlet::platform::ui {

// A button's look for its label and whether the pointer holds it down.
using ButtonStyle = std::function<View(const View& label, bool pressed)>;

// A control that runs `action` when clicked: pressed on its content and released over it. The style
// draws it (none: the label as it is); where the label is transparent the click passes through, so a
// button whose whole rectangle acts gives its label a content shape. Disabled, it does nothing.
View Button(View label, std::function<void()> action, ButtonStyle style = nullptr);

// A view that draws itself: `draw` is called with the view's frame; it takes the space offered (10 by
// 10 points when none is).
View CanvasView(std::function<void(Canvas&, const Rect&)> draw);

} // namespace marlet::platform::ui
