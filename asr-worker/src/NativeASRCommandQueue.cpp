#include "NativeASRCommandQueue.hpp"

#include "platform/runtime/Clock.hpp"

#include <cerrno>
#include <string>
#include <unistd.h>
#include <utility>

namespace marlet {

namespace {

// Reads request lines without their terminators; none at the end of input or when a line runs
// past the limit (the rest of it is never read).
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}

    std::optional<std::string> next() {
        for (;;) {
            const auto end = buffer_.find('\n', scanned_);
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                scanned_ = 0;
                return trimmed(std::move(line));
            }
            scanned_ = buffer_.size();
            if (buffer_.size() > NativeASRCommandQueue::lineLimit + 1) {
                return std::nullopt; // too long whatever its terminator
            }
            char chunk[16384];
            const ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                if (buffer_.empty()) {
                    return std::nullopt;
                }
                return trimmed(std::exchange(buffer_, {}));
            }
            buffer_.append(chunk, static_cast<size_t>(got));
        }
    }

private:
    static std::string trimmed(std::string line) {
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        return line;
    }

    int fd_;
    std::string buffer_;
    size_t scanned_ = 0;
};

} // namespace

void NativeASRCommandQueue::append(Json command) {
    std::lock_guard lock(mutex_);
    commands_.push_back(std::move(command));
    condition_.notifyAll();
}

std::optional<NativeASRCommand::Json> NativeASRCommandQueue::take(double seconds) {
    std::unique_lock lock(mutex_);
    const double deadline = platform::Clock::active().uptime() + seconds;
    if (!condition_.waitUntil(lock, deadline, [&] { return !commands_.empty(); })) {
        return std::nullopt;
    }
    Json command = std::move(commands_.front());
    commands_.pop_front();
    return command;
}

void NativeASRCommandQueue::readStandardInput(const std::shared_ptr<NativeASRCommandQueue>& queue, int fd) {
    LineReader reader(fd);
    while (const auto line = reader.next()) {
        if (line->size() > lineLimit) {
            break;
        }
        Json command = Json::parse(*line, nullptr, false);
        if (command.is_discarded() || !command.is_object()) {
            break;
        }
        queue->append(std::move(command));
    }
    queue->append(Json{{"op", "shutdown"}});
}

} // namespace marlet
