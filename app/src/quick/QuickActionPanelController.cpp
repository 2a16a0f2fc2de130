#include "quick/QuickActionPanelController.hpp"

namespace marlet {

// Least body: the panel is not built yet, so it is never shown.
void QuickActionPanelController::hide() {}

} // namespace marlet
