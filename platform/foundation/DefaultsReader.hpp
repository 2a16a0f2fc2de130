#pragma once

#include "platform/runtime/DispatchQueue.hpp"

#include <functional>
#include <memory>
#include <mutex>

namespace marlet::platform {

// The thread the settings' files are read on when the main thread needs what they hold: the main
// thread waits for the values but opens no file of them itself. Its own thread, apart from the
// writer's, so a read never waits behind a queue of saves (or another process's turn at the folder
// that one of them waits for). One per platform, made with its first store.
class DefaultsReader {
public:
    DefaultsReader() = default;
    DefaultsReader(const DefaultsReader&) = delete;
    DefaultsReader& operator=(const DefaultsReader&) = delete;

    // Runs `read` on the reader's thread and waits for it; never asked on that thread itself.
    void read(const std::function<void()>& read);

private:
    std::mutex mutex_;
    std::unique_ptr<DispatchQueue> queue_; // made at the first read
};

} // namespace marlet::platform
