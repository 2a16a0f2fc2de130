#include "polish/PolishSetting.hpp"

#include "platform/foundation/Defaults.hpp"

namespace marlet::PolishSetting {

// Least body: polishing is not built yet.
void startWatching() {}

// Least body: no corrector engine is looked for yet, so an absent setting reads as off.
bool isEnabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(false);
}

} // namespace marlet::PolishSetting
