#include "clipboard/ClipboardHistorySaver.hpp"

#include "clipboard/ClipboardHistoryStore.hpp"
#include "common/Log.hpp"

namespace marlet {

ClipboardHistorySaver::ClipboardHistorySaver(platform::Defaults defaults, std::string key)
    : defaults_(std::move(defaults)), key_(std::move(key)) {}

ClipboardHistorySaver::~ClipboardHistorySaver() {
    flush();
}

void ClipboardHistorySaver::save(std::vector<ClipboardItem> items) {
    bool scheduled = false;
    {
        std::lock_guard lock(mutex_);
        scheduled = pending_.has_value();
        pending_ = std::move(items);
    }
    if (!scheduled) {
        queue_.async([this] { writePending(); });
    }
}

void ClipboardHistorySaver::flush() {
    (void)queue_.sync([] {});
}

void ClipboardHistorySaver::writePending() {
    std::optional<std::vector<ClipboardItem>> items;
    {
        std::lock_guard lock(mutex_);
        items = std::exchange(pending_, std::nullopt);
    }
    if (!items) {
        return;
    }
    auto saved = defaults_.set(key_, platform::Defaults::Data{ClipboardHistoryStore::encode(*items)});
    if (!saved) {
        Log::write("clipboard: ⚠ history not saved - " + saved.error().message());
    }
}

} // namespace marlet
