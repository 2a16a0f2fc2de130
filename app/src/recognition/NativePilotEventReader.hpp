#pragma once

#include "platform/foundation/Json.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Cuts the worker's standard output into event objects: one JSON object a line. A line that is not
// JSON or not an object is dropped. Holds at most 1 MiB of an unfinished line; a longer line ends the
// reading, and the events of the lines before it still come. One reader thread.
class NativePilotEventReader {
public:
    static constexpr std::size_t maxBufferedBytes = 1048576;

    struct Batch {
        std::vector<platform::Json> events;
        // A line grew past the ceiling: reading ends as at the end of the stream.
        bool overflow = false;
    };

    // `ceiling`: the most bytes of an unfinished line it holds (a smaller one only in tests).
    explicit NativePilotEventReader(std::size_t ceiling = maxBufferedBytes) : ceiling_(ceiling) {}

    // The events of the lines these bytes complete.
    Batch feed(std::string_view bytes);

private:
    std::size_t ceiling_;
    std::string buffer_;
};

} // namespace marlet
