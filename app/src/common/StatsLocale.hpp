#pragma once

#include <string>

namespace marlet::StatsLocale {

// The effective interface language code, always one of the interface languages.
std::string language();

} // namespace marlet::StatsLocale
