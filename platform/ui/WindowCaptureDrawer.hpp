#pragma once

#include "platform/desktop/ScreenCapture.hpp"

#include <memory>

namespace marlet::platform::ui::WindowCaptureDrawer {

// A stand-in application's window as a capture sees it: white, each element's text (its value, else
// its title) set dark in the bundled font at the element's frame, scaled to the still's pixels.
CapturedImage draw(const std::shared_ptr<AXNode>& window, int width, int height);
// Makes the stand-in desktop's window capture draw windows this way (process-wide).
void install();

} // namespace marlet::platform::ui::WindowCaptureDrawer
