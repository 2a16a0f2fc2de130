#include "quick/QuickPanelController.hpp"

#include "clipboard/ClipboardPopup.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

QuickPanelController& QuickPanelController::shared() {
    return platform::Platform::current().shared<QuickPanelController>();
}

// Least body: the quick panel is not built yet, so it is never open.
void QuickPanelController::close(std::string_view) {
    ClipboardPopup::shared().close();
}

void QuickPanelController::openSettings(PrefsWindow::Page page) {
    close("Settings opened");
    PrefsWindow::shared().show(page);
}

// Least body: the quick panel is not built yet, so nothing opens.
void QuickPanelController::toggleAtStatusItem(const platform::Rect&) {
    ClipboardPopup::shared().close();
}

// Least body: the hover zones are not built yet; only their placement is kept.
void QuickPanelController::installPresenceHoverZones(PresenceStyle style) {
    hoverZonePlacement_ = PresenceStyles::placement(style);
}

// Least body: the hover zones are not built yet; only their placement is forgotten.
void QuickPanelController::removePresenceHoverZones() {
    hoverZonePlacement_.reset();
}

// Least body: the call-ended card is not built yet, so the panel neither shows nor drops it.
void QuickPanelController::showMeetingOffer() {}

void QuickPanelController::withdrawMeetingOffer() {}

} // namespace marlet
