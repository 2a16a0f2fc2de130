/*
 * Collects bytes into a line, lines into an event, and hands over each event once its blank line
 * arrives. All progress lives in the members, so chunks may be cut anywhere, but they must be fed
 * in order.
 */
#include "ai/SSEParser.hpp"

#include "platform/foundation/Text.hpp"

namespace marlet {

std::vector<SSEEvent> SSEParser::feed(std::string_view bytes) {
    std::vector<SSEEvent> events;
    for (char byte : bytes) {
        if (overflowed_) {
            break;
        }
        // The CR has already ended the line; taking this LF as another end would make a blank line
        // and close the event early.
        if (afterCR_) {
            afterCR_ = false;
            if (byte == '\n') {
                continue;
            }
        }
        if (byte == '\n') {
            processLine(events);
        } else if (byte == '\r') {
            afterCR_ = true;
            processLine(events);
        } else {
            line_ += byte;
            overflowed_ = line_.size() > limit_;
        }
    }
    return events;
}

void SSEParser::processLine(std::vector<SSEEvent>& events) {
    std::string line = platform::Text::validUtf8(line_);
    line_.clear();
    if (line.empty()) {
        // An event without data lines is dropped, along with its name.
        if (!dataLines_.empty()) {
            std::string data = dataLines_.front();
            for (std::size_t i = 1; i < dataLines_.size(); ++i) {
                data += '\n';
                data += dataLines_[i];
            }
            events.push_back({eventName_.empty() ? "message" : eventName_, std::move(data)});
        }
        eventName_.clear();
        dataLines_.clear();
        dataBytes_ = 0;
        return;
    }
    if (line.front() == ':') {
        return;
    }
    auto colon = line.find(':');
    std::string field = line.substr(0, colon);
    std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
    if (value.starts_with(' ')) {
        value.erase(0, 1);
    }
    if (field == "event") {
        eventName_ = std::move(value);
    } else if (field == "data") {
        // Counts the joining line feed: "a" then "b" makes 1 + 2 = 3 bytes, the size of "a\nb".
        dataBytes_ += value.size() + (dataLines_.empty() ? 0 : 1);
        overflowed_ = dataBytes_ > limit_;
        dataLines_.push_back(std::move(value));
    }
}

} // namespace marlet
