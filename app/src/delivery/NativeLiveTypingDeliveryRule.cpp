#include "delivery/NativeLiveTypingDeliveryRule.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"

namespace marlet::NativeLiveTypingDeliveryRules {
namespace {

constexpr std::string_view codex = "com.openai.codex";
constexpr std::string_view slack = "com.tinyspeck.slackmacgap";

} // namespace

std::string_view rawValue(NativeLiveTypingDeliveryRule rule) {
    return rule == NativeLiveTypingDeliveryRule::proof ? "proof" : "caret";
}

NativeLiveTypingDeliveryRule current() {
    return platform::Defaults::standard().string(ruleKey) == "proof" ? NativeLiveTypingDeliveryRule::proof
                                                                     : NativeLiveTypingDeliveryRule::caret;
}

bool isCaret() {
    return current() == NativeLiveTypingDeliveryRule::caret;
}

void logCaretOverride(std::string_view place, std::string_view reason) {
    if (isCaret()) {
        Log::write("Native live typing caret rule: " + std::string(place) + " would have refused (" +
                   std::string(reason) + "); writing at the current caret");
    }
}

bool verifiedDeliveryEnabled() {
    return platform::Defaults::standard().boolValue(verifiedDeliveryKey).value_or(false);
}

bool needsFollowingText(const std::optional<std::string>& bundleIdentifier) {
    return bundleIdentifier == codex || bundleIdentifier == slack;
}

bool requiresVerifiedDelivery(const std::optional<std::string>& bundleIdentifier, bool enabled) {
    return enabled && bundleIdentifier == codex;
}

} // namespace marlet::NativeLiveTypingDeliveryRules
