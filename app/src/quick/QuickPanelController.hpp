#pragma once

#include "platform/desktop/Geometry.hpp"
#include "presence/DropPlacement.hpp"
#include "presence/PresenceStyle.hpp"
#include "settings/PrefsWindow.hpp"

#include <optional>
#include <string_view>

namespace marlet {

// The quick panel that opens from the status item. Main thread.
class QuickPanelController {
public:
    static QuickPanelController& shared();

    // Closes the clipboard popup, then the panel when it is open, naming the reason in the log.
    void close(std::string_view reason);
    // Closes the panel ("Settings opened") and shows the settings window on a page.
    void openSettings(PrefsWindow::Page page = PrefsWindow::Page::home);
    // Opens the panel below the status item (its rectangle on that screen), or closes it when open;
    // either way the clipboard popup closes.
    void toggleAtStatusItem(const platform::Rect& statusItemRect);

    // The call-ended card of a running meeting recording: shown, or withdrawn.
    void showMeetingOffer();
    void withdrawMeetingOffer();

    // The zones beside the drop that open the panel on hover, at a drop style's placement.
    void installPresenceHoverZones(PresenceStyle style);
    void removePresenceHoverZones();
    // Where the hover zones are; none while removed.
    std::optional<DropPlacement> hoverZonePlacement() const { return hoverZonePlacement_; }

private:
    std::optional<DropPlacement> hoverZonePlacement_;
};

} // namespace marlet
