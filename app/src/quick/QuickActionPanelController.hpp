#pragma once

namespace marlet {

// The quick-action panel. Main thread.
namespace QuickActionPanelController {

void hide();

} // namespace QuickActionPanelController
} // namespace marlet
