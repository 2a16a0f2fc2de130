#pragma once

#include <string_view>

namespace marlet {

// Whether the focused element can take text. Only a positive finding of a non-editable focus in a page
// without inputs is `notEditable`; every doubt is `unknown`, which types.
enum class DeliveryTargetVerdict { editable, notEditable, unknown };

constexpr std::string_view rawValue(DeliveryTargetVerdict verdict) {
    switch (verdict) {
    case DeliveryTargetVerdict::editable:
        return "editable";
    case DeliveryTargetVerdict::notEditable:
        return "not-editable";
    case DeliveryTargetVerdict::unknown:
        break;
    }
    return "unknown";
}

} // namespace marlet
