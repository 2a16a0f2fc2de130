#pragma once

#include "platform/foundation/Defaults.hpp"

#include <string>
#include <string_view>

namespace marlet::DictationAutoModel {

inline constexpr std::string_view enabledKey = "dictationAutomaticModel";

// On by default while the selection is absent or the default Parakeet model.
bool isEnabled(const platform::Defaults& defaults);
std::string launchLine(bool automatic, std::string_view selectedID, std::string_view speechLanguage);

} // namespace marlet::DictationAutoModel
