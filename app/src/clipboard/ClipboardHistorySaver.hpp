#pragma once

#include "clipboard/ClipboardItem.hpp"
#include "platform/foundation/Defaults.hpp"

#include <memory>
#include <string>
#include <vector>

namespace marlet {

// Writes the clipboard history into the settings off the main thread: the whole settings file is
// rewritten with it, which is too slow for a copy the person just made. Only the latest list
// waiting is written; what was handed over before a flush (or the saver's end) is saved by then.
// The writes run on the platform's pool, so the saver holds no thread of its own: a platform that
// ends while a saver lives on (a scene kept past it) ends all the same, with the list written.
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
    struct State;
    struct Write;

    std::shared_ptr<State> state_; // shared with the writes handed to the pool
};

} // namespace marlet
