#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace marlet {

// What an owner (a settings page, the home page) hands a shortcut recorder: the shortcut it edits,
// whether it may be turned off, the app's other shortcuts with the names a refusal shows, and where a
// new shortcut goes. The owner stores what `pick` receives; none turns the shortcut off.
struct V4KeyRecorder {
    std::optional<ShortcutBinding> current;
    bool allowsOff = false;
    std::vector<ShortcutConflict> conflicts;
    std::function<void(std::optional<ShortcutBinding>)> pick;
};

} // namespace marlet
