#include "dictation/DictationHistory.hpp"

#include "common/Localization.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <optional>

namespace marlet {

namespace {
struct RecentDictations {
    std::optional<std::vector<std::string>> items; // loaded on first use
};
std::vector<std::string>& recentDictations() {
    auto& recent = platform::Platform::current().shared<RecentDictations>();
    if (!recent.items) {
        recent.items = platform::Defaults::standard()
                           .stringArray(DictationHistory::key)
                           .value_or(std::vector<std::string>{});
    }
    return *recent.items;
}
} // namespace

bool DictationHistory::isEnabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(true);
}

void DictationHistory::record(const std::string& text) {
    if (!isEnabled()) {
        return;
    }
    auto& items = recentDictations();
    std::erase(items, text);
    items.insert(items.begin(), text);
    if (items.size() > limit) {
        items.resize(limit);
    }
    platform::Defaults::Array stored(items.begin(), items.end());
    (void)platform::Defaults::standard().set(key, std::move(stored));
    platform::NotificationCenter::defaultCenter().post(didChangeNotification);
}

std::vector<std::string> DictationHistory::items() {
    return recentDictations();
}

void DictationHistory::clear() {
    recentDictations().clear();
    (void)platform::Defaults::standard().remove(key);
}

std::string DictationHistory::silenceMark() {
    return Localization::string("history.mark.silence", "·  (тишина / ничего не распознано)");
}

} // namespace marlet
