#include "quick/QuickMenuStyle.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"

#include <string>

namespace marlet::QuickMenuStyles {

std::string_view rawValue(QuickMenuStyle style) {
    switch (style) {
    case QuickMenuStyle::full:
        return "full";
    case QuickMenuStyle::strip:
        return "strip";
    case QuickMenuStyle::wings:
        return "wings";
    }
    return "strip";
}

std::optional<QuickMenuStyle> fromRawValue(std::string_view raw) {
    for (auto style : {QuickMenuStyle::full, QuickMenuStyle::strip, QuickMenuStyle::wings}) {
        if (rawValue(style) == raw) {
            return style;
        }
    }
    return std::nullopt;
}

QuickMenuStyle stored() {
    auto raw = platform::Defaults::standard().string(storedKey);
    return raw ? fromRawValue(*raw).value_or(QuickMenuStyle::strip) : QuickMenuStyle::strip;
}

void store(QuickMenuStyle style) {
    (void)platform::Defaults::standard().set(storedKey, rawValue(style));
    Log::write("hover menu: selected " + std::string(rawValue(style)));
}

QuickMenuStyle effective(QuickMenuStyle style, DropPlacement placement) {
    return style == QuickMenuStyle::wings && DropPlacements::isBottom(placement) ? QuickMenuStyle::strip
                                                                                 : style;
}

bool isCompact(QuickMenuStyle style) {
    return style != QuickMenuStyle::full;
}

} // namespace marlet::QuickMenuStyles
