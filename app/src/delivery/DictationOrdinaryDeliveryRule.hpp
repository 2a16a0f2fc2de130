#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

class DictationFocusRequest;

// Whether an ordinary dictation may be written at the caret. The caret rule (the default) always
// writes and logs once when the proof of the key press's field would have refused; the proof rule
// ("proof") refuses with the proof. Main queue.
namespace DictationOrdinaryDeliveryRule {

inline constexpr std::string_view settingKey = "nativePilotDeliveryRule";

struct Verdict {
    bool allowed = true;
    std::optional<std::string> wouldHaveRefused;
    bool operator==(const Verdict&) const = default;
};

bool isProof();
Verdict verdict(bool isProof, const std::optional<std::string>& refusal);
bool allows(DictationFocusRequest& request);

} // namespace DictationOrdinaryDeliveryRule
} // namespace marlet
