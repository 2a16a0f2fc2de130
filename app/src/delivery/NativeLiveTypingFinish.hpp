#pragma once

#include "keyexit/DeliveryRepair.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::NativeLiveTypingFinish {

// Whether the rest of a final may be typed once the key is up: type it, refuse with a reason, or
// nothing is left to type.
struct Verdict {
    enum class Kind { typeSuffix, refuse, complete };
    Kind kind = Kind::complete;
    std::string text; // the suffix to type, or the reason of a refusal

    bool operator==(const Verdict&) const = default;
    static Verdict typeSuffix(std::string suffix) { return {Kind::typeSuffix, std::move(suffix)}; }
    static Verdict refuse(std::string reason) { return {Kind::refuse, std::move(reason)}; }
    static Verdict complete() { return {Kind::complete, {}}; }
};

struct Facts {
    std::string_view typed;
    std::string_view deliveredPrefix;
    std::optional<std::string> suffix; // none when the final does not continue the typed text
    bool pausedByLeave = false;
    bool secureInput = false;
    bool originalFocused = false;
    std::optional<DeliveryRepair::FieldSnapshot> snapshotAtLeave;
    bool skipFieldCheck = false;
    // The field as the person left it after editing; empty compares whole fields.
    std::optional<std::string> witness;
};

// Reads the field only when live typing was paused by a departure and the check is not skipped.
Verdict verdict(const Facts& facts,
                const std::function<std::optional<DeliveryRepair::FieldSnapshot>()>& readCurrent);

} // namespace marlet::NativeLiveTypingFinish
