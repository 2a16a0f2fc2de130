#include "platform/foundation/LineReader.hpp"

#include <algorithm>

namespace marlet::platform {

LineReader::LineReader(FileHandle input, std::size_t maxLineBytes, LastLine lastLine)
    : input_(std::move(input)), maxLineBytes_(maxLineBytes), lastLine_(lastLine) {}

std::expected<std::optional<std::string>, LineReader::Error> LineReader::failWith(Error error) {
    error_ = error;
    buffer_.clear();
    start_ = scanned_ = 0;
    return std::unexpected(error);
}

std::expected<std::optional<std::string>, LineReader::Error> LineReader::next() {
    if (error_) {
        return std::unexpected(*error_);
    }
    for (;;) {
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
        buffer_.erase(0, start_);
        start_ = 0;
        auto chunk = input_.read(std::min<std::size_t>(65536, maxLineBytes_ + 1));
        if (!chunk) {
            return failWith(Error::readFailed);
        }
        if (chunk->empty()) {
            ended_ = true;
            input_.close();
        }
        buffer_ += *chunk;
    }
}

} // namespace marlet::platform
