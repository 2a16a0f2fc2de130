/*
 * Passes commands between threads under one mutex: the reader appends parsed lines and the command
 * loop takes them with a time limit.
 */
#include "NativeASRCommandQueue.hpp"

#include "platform/foundation/LineReader.hpp"
#include "platform/runtime/Clock.hpp"

namespace marlet {

void NativeASRCommandQueue::append(Json command) {
    std::lock_guard lock(mutex_);
    commands_.push_back(std::move(command));
    condition_.notifyAll();
}

std::optional<NativeASRCommand::Json> NativeASRCommandQueue::take(double seconds) {
    std::unique_lock lock(mutex_);
    const double deadline = platform::Clock::active().uptime() + seconds;
    // Waiting for a fixed deadline keeps repeated wake-ups from stretching the total wait.
    if (!condition_.waitUntil(lock, deadline, [&] { return !commands_.empty(); })) {
        return std::nullopt;
    }
    Json command = std::move(commands_.front());
    commands_.pop_front();
    return command;
}

void NativeASRCommandQueue::readStandardInput(const std::shared_ptr<NativeASRCommandQueue>& queue, int fd) {
    // One byte more than the limit leaves room for the carriage return of a CRLF terminator.
    platform::LineReader reader(platform::FileHandle(fd), lineLimit + 1,
                                platform::LineReader::LastLine::kept);
    for (;;) {
        auto line = reader.next();
        if (!line || !*line) {
            break;
        }
        std::string& text = **line;
        if (text.ends_with('\r')) {
            text.pop_back();
        }
        // Repeats the limit after the carriage return is gone, as a line of 65537 bytes without
        // one also fits the reader.
        if (text.size() > lineLimit) {
            break;
        }
        // With exceptions off, bad JSON comes back as a discarded value.
        Json command = Json::parse(text, nullptr, false);
        if (command.is_discarded() || !command.is_object()) {
            break;
        }
        queue->append(std::move(command));
    }
    // Goes in last, so commands already queued are taken before it.
    queue->append(Json{{"op", "shutdown"}});
}

} // namespace marlet
