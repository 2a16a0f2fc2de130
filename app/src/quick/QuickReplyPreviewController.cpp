#include "quick/QuickReplyPreviewController.hpp"

namespace marlet {

// Least body: reply previews are not built yet, so none is open.
void QuickReplyPreviewController::dismiss() {}

} // namespace marlet
