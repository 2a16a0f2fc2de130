#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace marlet::ReturnOfferPlateCopy {

enum class PluralForm { one, few, many };

std::string title();
std::string insert();
std::string close();
// The form of the count in the interface language: its plural category one or few, else many.
PluralForm form(std::int64_t count);
// "<count> знак", "знака" or "знаков", or the interface language's own.
std::string characters(std::int64_t count);

} // namespace marlet::ReturnOfferPlateCopy
