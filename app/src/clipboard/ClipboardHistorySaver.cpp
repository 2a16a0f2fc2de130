#include "clipboard/ClipboardHistorySaver.hpp"

#include "clipboard/ClipboardHistoryStore.hpp"
#include "common/SettingsWriteLog.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <mutex>
#include <optional>
#include <utility>

namespace marlet {

struct ClipboardHistorySaver::State {
    platform::Defaults defaults;
    const std::string key;
    std::mutex pendingMutex;
    std::optional<std::vector<ClipboardItem>> pending; // guarded by pendingMutex
    std::mutex writeMutex;                             // one write at a time, the latest list last

    // Takes the list inside the write lock, so a write that started earlier never lands after it;
    // `waits` for the settings' writer too, where the list is handed to it (on the main thread).
    void writePending(bool waits = false) {
        std::lock_guard write(writeMutex);
        std::optional<std::vector<ClipboardItem>> items;
        {
            std::lock_guard lock(pendingMutex);
            items = std::exchange(pending, std::nullopt);
        }
        if (!items) {
            return;
        }
        auto saved = defaults.set(key, platform::Defaults::Data{ClipboardHistoryStore::encode(*items)});
        if (waits && (saved || saved.error().kind == platform::DefaultsError::Kind::held)) {
            saved = defaults.flush(); // handed to the settings' writer: written, or held, by now
        }
        SettingsWriteLog::write("clipboard", "history", saved);
    }
};

// One write handed to the pool. An ending platform drops what its pool has not started: the list
// is then written as the dropped write goes, on the thread that ends the platform, while the
// settings it writes to still live.
struct ClipboardHistorySaver::Write {
    std::shared_ptr<State> state;
    bool ran = false;

    void run() {
        state->writePending();
        ran = true;
    }
    ~Write() {
        if (!ran) {
            state->writePending();
        }
    }
};

ClipboardHistorySaver::ClipboardHistorySaver(platform::Defaults defaults, std::string key)
    : state_(std::make_shared<State>(std::move(defaults), std::move(key))) {}

ClipboardHistorySaver::~ClipboardHistorySaver() {
    flush();
}

void ClipboardHistorySaver::save(std::vector<ClipboardItem> items) {
    bool scheduled = false;
    {
        std::lock_guard lock(state_->pendingMutex);
        scheduled = state_->pending.has_value();
        state_->pending = std::move(items);
    }
    if (!scheduled) {
        platform::DispatchQueue::global(platform::QualityOfService::utility)
            .async([write = std::make_shared<Write>(state_)] { write->run(); });
    }
}

void ClipboardHistorySaver::flush() {
    state_->writePending(true);
}

} // namespace marlet
