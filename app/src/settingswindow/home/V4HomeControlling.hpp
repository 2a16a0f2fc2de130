#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"

#include <optional>

namespace marlet {

// Every change the home page makes, carried out by the owner of the settings, which stores it (or
// refuses and logs it) and then refreshes the settings model the page redraws from. Nothing returns:
// what the page shows afterwards is what the owner stored. Main thread.
class V4HomeControlling {
public:
    virtual ~V4HomeControlling() = default;

    virtual void setDictationShortcut(const ShortcutBinding& binding) = 0;
    virtual void setCommandShortcut(const ShortcutBinding& binding) = 0;
    virtual void clearCommandShortcut() = 0;
    // Off with a command shortcut stored (remembering it); else back on with the remembered one or
    // the first free preset.
    virtual void setCommandShortcutEnabled() = 0;
    // None turns the proofreading shortcut off.
    virtual void setPolishShortcut(const std::optional<ShortcutBinding>& binding) = 0;
    // Does nothing while the typing tools are unavailable.
    virtual void toggleLayoutSwitcher() = 0;
    virtual void togglePolish() = 0;
    virtual void toggleSelectionActions() = 0;
    // Switched on, offers the meeting recognition model when it is missing.
    virtual void toggleMeetings() = 0;
    virtual void toggleClipboardHistory() = 0;
};

} // namespace marlet
