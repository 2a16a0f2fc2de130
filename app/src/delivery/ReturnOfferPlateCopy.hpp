#pragma once

#include "common/InterfaceText.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace marlet::ReturnOfferPlateCopy {

enum class PluralForm { one, few, many };

InterfaceText title();
InterfaceText insert();
InterfaceText close();
// The form of the count in the interface language: its plural category one or few, else many.
PluralForm form(std::int64_t count);
// "<count> знак", "знака" or "знаков", or the interface language's own.
InterfaceText characters(std::int64_t count);

} // namespace marlet::ReturnOfferPlateCopy
