#pragma once

#include "platform/foundation/FileHandle.hpp"

#include <atomic>
#include <cstddef>
#include <string>

namespace marlet::platform {

// Reads a child's standard output and standard error at once on the calling thread, each up to a
// cap, until both have ended, a cap was passed, or another thread stops the reading: a child that
// leaves a writer behind (a background job holding the pipes) cannot hold the reader for ever. The
// reader counts as blocked in the system while it waits, so a manual clock moves past it.
class PipeCapture {
public:
    struct Limits {
        std::size_t output = 0;
        std::size_t error = 0;
    };
    struct Captured {
        std::string output;
        std::string error;
        bool overflowed = false; // a pipe gave more than its cap; what is kept stops at the cap
        bool stopped = false;    // `stop` ended the reading before both pipes ended
    };

    PipeCapture();
    PipeCapture(const PipeCapture&) = delete;
    PipeCapture& operator=(const PipeCapture&) = delete;

    // Once per capture. After a stop, whatever the pipes hold at that moment is still taken.
    Captured read(FileHandle output, FileHandle error, Limits limits);
    // Any thread, any time: ends a read that runs or the next one at once.
    void stop();

private:
    FileHandle wake_;
    std::atomic<bool> stopped_ = false;
};

} // namespace marlet::platform
