#include "dictation/DictationHistory.hpp"

#include "common/Localization.hpp"
#include "platform/foundation/Defaults.hpp"

namespace marlet {

bool DictationHistory::isEnabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(true);
}

// Least body: the recent-dictations list and its menu are not built yet; the line is not kept.
void DictationHistory::record(const std::string&) {}

std::string DictationHistory::silenceMark() {
    return Localization::string("history.mark.silence", "·  (тишина / ничего не распознано)");
}

} // namespace marlet
