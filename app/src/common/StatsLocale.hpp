#pragma once

#include "platform/runtime/Date.hpp"

#include <string>

namespace marlet::StatsLocale {

// The effective interface language code, always one of the interface languages.
std::string language();

// The Russian name of the date's month (local time zone) in the prepositional case, as in
// "в сентябре".
std::string monthInRussian(platform::Date date);

} // namespace marlet::StatsLocale
