#include "platform/foundation/LineReader.hpp"

#include <algorithm>
#include <cerrno>
#include <poll.h>

namespace marlet::platform {

LineReader::LineReader(FileHandle input, std::size_t maxLineBytes, LastLine lastLine, FileHandle::Waiting waiting)
    : input_(std::move(input)), maxLineBytes_(maxLineBytes), lastLine_(lastLine), waiting_(waiting) {}

std::expected<std::optional<std::string>, LineReader::Error> LineReader::failWith(Error error) {
    error_ = error;
    buffer_.clear();
    start_ = scanned_ = 0;
    return std::unexpected(error);
}

std::optional<std::expected<std::optional<std::string>, LineReader::Error>> LineReader::takeBuffered() {
    if (error_) {
        return std::unexpected(*error_);
    }
    std::size_t newline = buffer_.find('\n', start_ + scanned_);
    if (newline != std::string::npos) {
        if (newline - start_ > maxLineBytes_) {
            return failWith(Error::lineTooLong);
        }
        std::string line = buffer_.substr(start_, newline - start_);
        start_ = newline + 1;
        scanned_ = 0;
        return line;
    }
    scanned_ = buffer_.size() - start_;
    if (scanned_ > maxLineBytes_) {
        return failWith(Error::lineTooLong);
    }
    if (ended_) {
        std::optional<std::string> last;
        if (lastLine_ == LastLine::kept && scanned_ > 0) {
            last = buffer_.substr(start_);
        }
        buffer_.clear();
        start_ = scanned_ = 0;
        return last;
    }
    return std::nullopt;
}

bool LineReader::readOnce() {
    buffer_.erase(0, start_);
    start_ = 0;
    auto chunk = input_.read(std::min<std::size_t>(65536, maxLineBytes_ + 1), waiting_);
    if (!chunk) {
        (void)failWith(Error::readFailed);
        return false;
    }
    if (chunk->empty()) {
        ended_ = true;
        input_.close();
    }
    buffer_ += *chunk;
    return true;
}

std::expected<std::optional<std::string>, LineReader::Error> LineReader::next() {
    for (;;) {
        if (auto taken = takeBuffered()) {
            return *taken;
        }
        if (!readOnce()) {
            return std::unexpected(Error::readFailed);
        }
    }
}

std::expected<LineReader::Ready, LineReader::Error> LineReader::nextIfReady() {
    // Every error of `takeBuffered` is the one kept in `error_`.
    const auto asReady =
        [this](std::expected<std::optional<std::string>, Error>& taken) -> std::expected<Ready, Error> {
        if (!taken.has_value()) {
            return std::unexpected(error_.value_or(Error::readFailed));
        }
        if (!taken->has_value()) {
            return Ready{Ready::Kind::ended, {}};
        }
        return Ready{Ready::Kind::line, std::move(**taken)};
    };
    if (auto taken = takeBuffered()) {
        return asReady(*taken);
    }
    pollfd watched{input_.fd(), POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&watched, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) {
        return Ready{};
    }
    if (!readOnce()) {
        return std::unexpected(Error::readFailed);
    }
    if (auto taken = takeBuffered()) {
        return asReady(*taken);
    }
    return Ready{};
}

std::string LineReader::takeRest() {
    std::string rest = buffer_.substr(start_);
    buffer_.clear();
    start_ = scanned_ = 0;
    return rest;
}

} // namespace marlet::platform
