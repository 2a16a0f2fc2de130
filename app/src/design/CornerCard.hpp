#pragma once

#include "platform/ui/View.hpp"

#include <memory>

namespace marlet {

namespace platform::ui {
class HostingWindow;
}

// A card that flies over other applications: its content clipped to the corner radius, laid out
// right to left while the app's language reads so, in a click-through panel of its fitting size at
// the bottom-right corner of the visible area of the screen under the pointer (else the main
// screen), `margin` in from both edges, or at (0, 0) with no screen at all; sized again to its
// content, that corner kept, at each change of the interface language. Ordered front; main thread.
std::shared_ptr<platform::ui::HostingWindow> showCornerCard(platform::ui::View content, double cornerRadius,
                                                            double margin);

} // namespace marlet
