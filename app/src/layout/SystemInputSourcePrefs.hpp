#pragma once

#include <optional>
#include <string>

namespace marlet {

// Which keyboard layout the system's text-input preferences list as selected.
namespace SystemInputSourcePrefs {

// The ID of the first keyboard-layout entry of the preferences, found by its layout name among the
// installed sources; none when that entry names no installed source (later entries are not tried).
std::optional<std::string> selectedSourceID();
// The language of that source in the input-source profile.
std::optional<std::string> selectedLanguage();

} // namespace SystemInputSourcePrefs
} // namespace marlet
