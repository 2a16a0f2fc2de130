#include "recognition/NativePilotEventReader.hpp"

namespace marlet {

NativePilotEventReader::Batch NativePilotEventReader::feed(std::string_view bytes) {
    Batch batch;
    buffer_.append(bytes);
    std::size_t start = 0;
    for (std::size_t end; (end = buffer_.find('\n', start)) != std::string::npos; start = end + 1) {
        // A line past the ceiling overflows whether it came in pieces or at once.
        if (end - start > ceiling_) {
            batch.overflow = true;
            return batch;
        }
        auto event = platform::parseJson(std::string_view(buffer_).substr(start, end - start));
        if (event && event->is_object()) {
            batch.events.push_back(std::move(*event));
        }
    }
    buffer_.erase(0, start);
    batch.overflow = buffer_.size() > ceiling_;
    return batch;
}

} // namespace marlet
