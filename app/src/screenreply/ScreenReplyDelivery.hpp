#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The setting that lets a finished screen reply go straight into the focused field.
namespace ScreenReplyAutoInsertPolicy {
inline constexpr std::string_view key = "screenReply.autoInsertIntoField";
// On while the key is absent.
bool isEnabled();
void setEnabled(bool enabled);
} // namespace ScreenReplyAutoInsertPolicy

// The frontmost application and what the target application's focused element is.
struct FocusedFieldSnapshot {
    std::optional<int> frontmostPID{};
    bool isEditableTextField = false;
    bool isSecure = false;
    bool operator==(const FocusedFieldSnapshot&) const = default;

    static FocusedFieldSnapshot notProbed() { return {}; }
};

// A quick accessibility look at the target's focused element. Every question waits at most the
// probe's timeout, so an application that does not answer holds the main thread briefly.
namespace FocusedFieldProbe {
inline constexpr float timeoutSeconds = 0.6f;
FocusedFieldSnapshot snapshot(int targetPID);
} // namespace FocusedFieldProbe

enum class ScreenReplyDelivery { preview, insertIntoField };

// Whether a finished reply is pasted whole into the field or shown first, and why.
namespace ScreenReplyDeliveryDecision {
ScreenReplyDelivery decide(bool autoInsertEnabled, int targetPID, const FocusedFieldSnapshot& snapshot,
                           bool needsConfirmation, bool isEmpty);
std::string reason(bool autoInsertEnabled, int targetPID, const FocusedFieldSnapshot& snapshot,
                   bool needsConfirmation, bool isEmpty);
} // namespace ScreenReplyDeliveryDecision

} // namespace marlet
