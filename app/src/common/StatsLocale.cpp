#include "common/StatsLocale.hpp"

#include "common/AppLanguage.hpp"
#include "common/Localization.hpp"
#include "platform/foundation/Environment.hpp"

#include <clocale>

namespace marlet::StatsLocale {

std::string language() {
    if (auto code = Localization::developmentLanguageOverride(platform::Environment::current().all())) {
        return *code;
    }
    std::string chosen = AppLanguage::current();
    if (chosen == AppLanguage::systemCode) {
        auto preferred = Localization::preferredLocalizations();
        if (!preferred.empty()) {
            chosen = preferred.front();
        } else {
            const char* locale = std::setlocale(LC_MESSAGES, nullptr);
            chosen = locale ? locale : "en";
        }
    }
    return Localization::supportedLanguageCode(chosen);
}

} // namespace marlet::StatsLocale
