#pragma once

#include "platform/foundation/RawValues.hpp"

#include <optional>
#include <string_view>

namespace marlet {

// How an accessibility request went out to the person: the system's one-time dialog, or the
// Accessibility page of System Settings once that dialog was used.
enum class AccessibilityHandoff { systemDialog, settingsPane };

namespace AccessibilityHandoffs {

inline constexpr platform::RawValues<AccessibilityHandoff, 2> names{{{
    {AccessibilityHandoff::systemDialog, "systemDialog"},
    {AccessibilityHandoff::settingsPane, "settingsPane"},
}}};
constexpr std::string_view rawValue(AccessibilityHandoff handoff) {
    return names.rawValue(handoff);
}
constexpr std::optional<AccessibilityHandoff> fromRawValue(std::string_view raw) {
    return names.parse(raw);
}

// The hand-off a request would raise now: none once granted.
constexpr std::optional<AccessibilityHandoff> expected(bool granted, bool prompted) {
    if (granted) {
        return std::nullopt;
    }
    return prompted ? AccessibilityHandoff::settingsPane : AccessibilityHandoff::systemDialog;
}

} // namespace AccessibilityHandoffs
} // namespace marlet
