#pragma once

#include "platform/foundation/FileHandle.hpp"

#include <cstddef>
#include <expected>
#include <optional>
#include <string>

namespace marlet::platform {

// Cuts the bytes of a pipe into lines ended by a line feed. It takes whatever the pipe has at each
// read and never holds more than the longest allowed line plus one read, so a peer that never
// sends a line feed cannot grow it without bound.
class LineReader {
public:
    enum class Error {
        lineTooLong, // a line, finished or not, passed the limit
        readFailed,
    };
    // What becomes of bytes after the last line feed when the input ends.
    enum class LastLine { dropped, kept };

    LineReader(FileHandle input, std::size_t maxLineBytes, LastLine lastLine = LastLine::dropped,
               FileHandle::Waiting waiting = FileHandle::Waiting::idle);

    // The next line without its line feed; none at the end of the input. After an error every
    // further call gives the same error.
    std::expected<std::optional<std::string>, Error> next();

    // What `nextIfReady` found.
    struct Ready {
        enum class Kind { line, ended, pending };
        Kind kind = Kind::pending;
        std::string line; // of `line`
    };
    // The next line when one is buffered or the input gives it now, without waiting: `pending` when
    // the input has no line yet. At most one read per call, so a caller can watch other things
    // between calls. At the end of the input a kept last line comes as a line first.
    std::expected<Ready, Error> nextIfReady();
    // The bytes after the last line feed read so far, taken out of the reader.
    std::string takeRest();
    // The input's descriptor, to wait on beside others; -1 once the input has ended.
    int fd() const { return input_.fd(); }

    // Closes the input early, so the writer sees a broken pipe.
    void close() { input_.close(); }

private:
    std::expected<std::optional<std::string>, Error> failWith(Error error);
    // A buffered line, the end, or an error; none when more bytes are needed.
    std::optional<std::expected<std::optional<std::string>, Error>> takeBuffered();
    // One read into the buffer; false when it failed.
    bool readOnce();

    FileHandle input_;
    const std::size_t maxLineBytes_;
    const LastLine lastLine_;
    const FileHandle::Waiting waiting_;
    std::string buffer_;
    std::size_t start_ = 0;   // where the unread part of `buffer_` begins
    std::size_t scanned_ = 0; // bytes after `start_` known to hold no line feed
    bool ended_ = false;
    std::optional<Error> error_;
};

} // namespace marlet::platform
