/*
 * Keeps the recent dictations in one list shared through the platform object, filled from the
 * settings on first use and written back whole by each recorded text. Recording, reading and
 * clearing all go through that list, so once it is loaded a change made directly to the stored key
 * is not noticed. A stored value of another shape is held beside the list until a save hands it on
 * or a clear drops it.
 */
#include "dictation/DictationHistory.hpp"

#include "common/Localization.hpp"
#include "common/UnreadableSetting.hpp"
#include "delivery/DictationRemainder.hpp"
#include "delivery/Paste.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>

namespace marlet {

namespace {
struct RecentDictations {
    std::optional<std::vector<std::string>> items; // loaded on first use
    // The stored value that did not load, until the first save has kept it aside.
    std::optional<platform::Defaults::Value> unreadable;
};

RecentDictations& recent() {
    auto& recent = platform::Platform::current().shared<RecentDictations>();
    if (!recent.items) {
        auto& defaults = platform::Defaults::standard();
        recent.items = defaults.stringArray(DictationHistory::key);
        if (!recent.items) {
            recent.unreadable = defaults.object(DictationHistory::key);
            recent.items.emplace();
        }
    }
    return recent;
}

void save(RecentDictations& recent) {
    if (recent.unreadable) {
        UnreadableSetting::keepCopy(DictationHistory::key, *recent.unreadable);
        recent.unreadable.reset();
    }
    platform::Defaults::Array stored(recent.items->begin(), recent.items->end());
    (void)platform::Defaults::standard().set(DictationHistory::key, std::move(stored));
}
} // namespace

bool DictationHistory::isEnabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(true);
}

void DictationHistory::setEnabled(bool enabled) {
    (void)platform::Defaults::standard().set(enabledKey, enabled);
}

void DictationHistory::record(const std::string& text) {
    if (!isEnabled()) {
        return;
    }
    auto& list = recent();
    auto& items = *list.items;
    // Removing an equal entry first makes a repeat move up instead of appearing twice: recording b
    // into a, b, c gives b, a, c.
    std::erase(items, text);
    items.insert(items.begin(), text);
    // A new text in a full list makes 51 entries, and the cut drops the last, which is the oldest.
    if (items.size() > limit) {
        items.resize(limit);
    }
    save(list);
    // Runs after the cut, so a text just pushed off the end already counts as no longer listed.
    DictationRemainder::pruneToHistory(items, text);
    platform::NotificationCenter::defaultCenter().post(didChangeNotification);
}

std::vector<std::string> DictationHistory::items() {
    return *recent().items;
}

std::vector<std::string> DictationHistory::snapshot() {
    return items();
}

std::optional<std::string> DictationHistory::firstPasteable(const std::vector<std::string>& list,
                                                            bool enabled) {
    // The empty check has to come before `front()`. Only the newest entry is considered: when it
    // is a placeholder, older dictations are not searched.
    if (!enabled || list.empty() || list.front().starts_with(placeholderPrefix) ||
        !Paste::hasDeliverableText(list.front(), false)) {
        return std::nullopt;
    }
    return list.front();
}

void DictationHistory::clear() {
    auto& list = recent();
    list.items->clear();
    list.unreadable.reset();
    (void)platform::Defaults::standard().remove(key);
}

std::string DictationHistory::silenceMark() {
    // Translations have to keep the beginning given by `placeholderPrefix`, because
    // `firstPasteable` recognises a placeholder by that alone.
    return Localization::string("history.mark.silence", "·  (тишина / ничего не распознано)");
}

} // namespace marlet
