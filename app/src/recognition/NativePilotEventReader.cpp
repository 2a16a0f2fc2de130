#include "recognition/NativePilotEventReader.hpp"

namespace marlet {

NativePilotEventReader::Batch NativePilotEventReader::feed(std::string_view bytes) {
    Batch batch;
    buffer_.append(bytes);
    if (buffer_.size() > maxBufferedBytes) {
        batch.overflow = true;
        return batch;
    }
    std::size_t start = 0;
    for (std::size_t end; (end = buffer_.find('\n', start)) != std::string::npos; start = end + 1) {
        auto event = platform::parseJson(std::string_view(buffer_).substr(start, end - start));
        if (event && event->is_object()) {
            batch.events.push_back(std::move(*event));
        }
    }
    buffer_.erase(0, start);
    return batch;
}

} // namespace marlet
