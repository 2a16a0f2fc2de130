#include "polish/PolishSetting.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"

namespace marlet::PolishSetting {

// Least body: polishing is not built yet.
void startWatching() {}

// Least body: no corrector engine is looked for yet, so an absent setting reads as off.
bool isEnabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(false);
}

// Least body: the corrector is neither prepared nor released yet.
void setEnabled(bool enabled) {
    (void)platform::Defaults::standard().set(enabledKey, enabled);
    Log::write(std::string("polish: ") + (enabled ? "on" : "off"));
}

} // namespace marlet::PolishSetting
