#pragma once

namespace marlet {

// The preview of a reply in the cloud result window. Main thread.
namespace QuickReplyPreviewController {

// Closes the cloud result window's preview.
void dismiss();

} // namespace QuickReplyPreviewController
} // namespace marlet
