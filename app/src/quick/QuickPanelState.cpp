#include "quick/QuickPanelState.hpp"

#include "clipboard/ClipboardManager.hpp"

namespace marlet {

void QuickPanelState::refresh() {
    clips.set(clipboard_.menuItems());
}

} // namespace marlet
