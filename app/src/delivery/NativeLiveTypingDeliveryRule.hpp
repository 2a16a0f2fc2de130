#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// What live typing does at a point where the field no longer proves that the next text lands where
// it belongs: refuse (`proof`) or log the skipped refusal and write at the current caret (`caret`).
// Read from the setting at every question, so a change applies at the next point. Also the two flags
// an application's bundle identifier decides for a target.
enum class NativeLiveTypingDeliveryRule { caret, proof };

namespace NativeLiveTypingDeliveryRules {

inline constexpr std::string_view ruleKey = "nativePilotDeliveryRule";
inline constexpr std::string_view verifiedDeliveryKey = "nativePilotVerifiedDeliveryEnabled";

std::string_view rawValue(NativeLiveTypingDeliveryRule rule);
NativeLiveTypingDeliveryRule current();
bool isCaret();
// Under the caret rule only: "Native live typing caret rule: <place> would have refused (<reason>);
// writing at the current caret".
void logCaretOverride(std::string_view place, std::string_view reason);
bool verifiedDeliveryEnabled();
// Applications that take a paragraph break only together with the text that follows it.
bool needsFollowingText(const std::optional<std::string>& bundleIdentifier);
bool requiresVerifiedDelivery(const std::optional<std::string>& bundleIdentifier, bool enabled);

} // namespace NativeLiveTypingDeliveryRules
} // namespace marlet
