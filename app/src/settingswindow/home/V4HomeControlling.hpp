#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"

#include <optional>

namespace marlet {

// Least body: the help, sharing and statistics actions of the home page are missing; only the
// shortcut setters and the feature switches are here.
// The home page's actions, which the settings window controller carries out.
class V4HomeControlling {
public:
    virtual ~V4HomeControlling() = default;

    virtual void setDictationShortcut(const ShortcutBinding& binding) = 0;
    virtual void setCommandShortcut(const ShortcutBinding& binding) = 0;
    virtual void clearCommandShortcut() = 0;
    // None switches the polish shortcut off.
    virtual void setPolishShortcut(const std::optional<ShortcutBinding>& binding) = 0;
    virtual void setCommandShortcutEnabled() = 0;
    virtual void toggleLayoutSwitcher() = 0;
    virtual void togglePolish() = 0;
    virtual void toggleSelectionActions() = 0;
    virtual void toggleMeetings() = 0;
    virtual void toggleClipboardHistory() = 0;
};

} // namespace marlet
