#include "dictation/DictationHistory.hpp"

#include "platform/foundation/Defaults.hpp"

namespace marlet {

bool DictationHistory::isEnabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(true);
}

} // namespace marlet
