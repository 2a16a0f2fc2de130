/*
 * Keeps the on/off switch of the OCR step in the standard defaults and joins it with the cloud
 * consent; both are asked again on every call, with no copy held here.
 */
#include "screenreply/ScreenReplyOCRPolicy.hpp"

#include "ai/CloudConsent.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"

#include <string>

namespace marlet::ScreenReplyOCRPolicy {

bool isEnabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(true);
}

void setEnabled(bool enabled) {
    (void)platform::Defaults::standard().set(enabledKey, enabled);
    Log::write(std::string("Screen reply: OCR step ") + (enabled ? "on" : "off"));
}

bool isAllowed() {
    return isEnabled() && !CloudConsent::isEverythingLocal();
}

} // namespace marlet::ScreenReplyOCRPolicy
