#include "common/StatsLocale.hpp"

#include "common/AppLanguage.hpp"
#include "common/Localization.hpp"
#include "platform/foundation/Environment.hpp"

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <ctime>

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

std::string monthInRussian(platform::Date date) {
    static constexpr std::array<const char*, 12> months{"январе",   "феврале", "марте",  "апреле",
                                                        "мае",      "июне",    "июле",   "августе",
                                                        "сентябре", "октябре", "ноябре", "декабре"};
    std::time_t seconds = static_cast<std::time_t>(std::floor(date.unix()));
    std::tm local{};
    localtime_r(&seconds, &local);
    return months[static_cast<std::size_t>(std::clamp(local.tm_mon, 0, 11))];
}

} // namespace marlet::StatsLocale
