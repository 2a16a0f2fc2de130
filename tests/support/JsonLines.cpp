#include "tests/support/JsonLines.hpp"

#include <chrono>
#include <poll.h>

namespace marlet::testing {

std::optional<platform::Json> JsonLines::next() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(patience_);
    for (;;) {
        if (const auto end = buffer_.find('\n'); end != std::string::npos) {
            auto value = platform::Json::parse(buffer_.substr(0, end));
            buffer_.erase(0, end + 1);
            return value;
        }
        pollfd fd{output_.fd(), POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
            end_ = End::timedOut;
            return std::nullopt;
        }
        const auto bytes = output_.read();
        if (!bytes || bytes->empty()) {
            end_ = End::closed;
            return std::nullopt;
        }
        buffer_ += *bytes;
    }
}

} // namespace marlet::testing
