#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"

#include <optional>

namespace marlet {

// The settings the home page's rows and key set are computed from, as the settings model holds them.
struct V4HomeSettings {
    ShortcutBinding dictationKey;
    std::optional<ShortcutBinding> commandKey;          // none while voice commands are off
    std::optional<ShortcutBinding> commandKeyToRestore; // remembered when voice commands went off
    std::optional<ShortcutBinding> punctuationKey;      // the proofreading key
    bool punctuationEnabled = false;
    bool selectionActionsEnabled = false;
    bool meetingsEnabled = false;
    bool layoutEnabled = false;
    bool clipOn = false;
};

} // namespace marlet
