#pragma once

#include "clipboard/ClipboardItem.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// Writes the clipboard history into the settings off the main thread: the whole settings file is
// rewritten with it, which is too slow for a copy the person just made. Only the latest list
// waiting is written; what was handed over before a flush (or the saver's end) is saved by then.
class ClipboardHistorySaver {
public:
    ClipboardHistorySaver(platform::Defaults defaults, std::string key);
    ~ClipboardHistorySaver(); // flushes
    ClipboardHistorySaver(const ClipboardHistorySaver&) = delete;
    ClipboardHistorySaver& operator=(const ClipboardHistorySaver&) = delete;

    void save(std::vector<ClipboardItem> items);
    // Returns once every list handed over so far is written.
    void flush();

private:
    void writePending();

    platform::Defaults defaults_;
    const std::string key_;
    std::mutex mutex_;
    std::optional<std::vector<ClipboardItem>> pending_; // guarded by mutex_
    platform::DispatchQueue queue_{"marlet.clipboard-history", platform::QualityOfService::utility};
};

} // namespace marlet
