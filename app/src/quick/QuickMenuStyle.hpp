#pragma once

#include "presence/DropPlacement.hpp"

#include <optional>
#include <string_view>

namespace marlet {

// How the hover quick menu is laid out: the full panel, or one of the two compact styles.
enum class QuickMenuStyle { full, strip, wings };

namespace QuickMenuStyles {

inline constexpr std::string_view storedKey = "quickMenuStyle";

std::string_view rawValue(QuickMenuStyle style);
// Exactly "full", "strip" and "wings".
std::optional<QuickMenuStyle> fromRawValue(std::string_view raw);
// The stored style; `strip` when absent or unrecognised.
QuickMenuStyle stored();
void store(QuickMenuStyle style);
// Wings cannot open from a drop at the bottom of the screen: they become the strip there.
QuickMenuStyle effective(QuickMenuStyle style, DropPlacement placement);
bool isCompact(QuickMenuStyle style);

} // namespace QuickMenuStyles
} // namespace marlet
