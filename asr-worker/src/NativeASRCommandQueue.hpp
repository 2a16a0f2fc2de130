#pragma once

#include "NativeASRCommand.hpp"
#include "platform/runtime/Wait.hpp"

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace marlet {

// The hand-off from the reader thread to the command loop: JSON commands, first in, first out.
class NativeASRCommandQueue {
public:
    using Json = NativeASRCommand::Json;

    static constexpr size_t lineLimit = 65536;

    void append(Json command);
    // The first command, waiting for one at most `seconds` of the active clock.
    std::optional<Json> take(double seconds);

    // The reader thread's body: parses request lines from `fd` (which it takes over and closes) into
    // the queue until input ends or a line is too long, not JSON or not an object; then queues a
    // shutdown.
    static void readStandardInput(const std::shared_ptr<NativeASRCommandQueue>& queue, int fd);

private:
    std::mutex mutex_;
    platform::Condition condition_;
    std::deque<Json> commands_;
};

} // namespace marlet
