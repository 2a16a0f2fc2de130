/*
 * Picks the interface language code: a development override first, returned as it is, then the
 * app's own setting. The system setting is replaced by the first preferred localization or,
 * without one, by the process locale.
 */
#include "stats/StatsLocale.hpp"

#include "platform/foundation/Environment.hpp"
#include "shell/AppLanguage.hpp"
#include "shell/Localization.hpp"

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
            // A null second argument only asks for the locale and changes nothing.
            const char* locale = std::setlocale(LC_MESSAGES, nullptr);
            chosen = locale ? locale : "en";
        }
    }
    return Localization::supportedLanguageCode(chosen);
}

} // namespace marlet::StatsLocale
