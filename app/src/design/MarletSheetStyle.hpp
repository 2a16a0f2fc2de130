#pragma once

#include "platform/foundation/Defaults.hpp"

#include <optional>
#include <string_view>

namespace marlet {

// How sheets and compact menus are shaded in the unified look, stored under "colorwaySheet".
enum class MarletSheetStyle { flat, soft, lit, glass };

namespace MarletSheetStyles {

inline constexpr std::string_view key = "colorwaySheet";

std::string_view rawValue(MarletSheetStyle style);
std::optional<MarletSheetStyle> parse(std::string_view raw);
// The style `defaults` holds: `lit` when missing or not one of the four names.
MarletSheetStyle stored(const platform::Defaults& defaults);
// The process-wide style: the first read takes it from the standard user defaults; a palette
// refresh reads it again.
MarletSheetStyle current();
void setCurrent(MarletSheetStyle style);

} // namespace MarletSheetStyles
} // namespace marlet
