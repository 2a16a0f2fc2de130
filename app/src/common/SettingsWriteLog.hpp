#pragma once

#include "platform/foundation/Defaults.hpp"

#include <expected>
#include <string_view>

namespace marlet {

// The one way a change of the settings that is not in its file yet is told in the log: held beside
// the file another program is writing, which is no failure (it is saved once that file settles), or
// not saved, and why.
namespace SettingsWriteLog {

// Writes "<area>: <what> held beside the settings ..." or "<area>: ⚠ <what> not saved - <why>" when
// `written` is an error; nothing when the change is saved or being saved.
void write(std::string_view area, std::string_view what,
           const std::expected<void, platform::DefaultsError>& written);

} // namespace SettingsWriteLog
} // namespace marlet
