#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

struct SSEEvent {
    std::string name;
    std::string data;
    bool operator==(const SSEEvent&) const = default;
};

// Server-sent events read chunk by chunk: lines end with LF, CR or CR LF (also split across
// chunks), a blank line ends an event. A line, or an event's data, longer than `limit` bytes stops
// the parser: it reads nothing more and says so.
class SSEParser {
public:
    static constexpr std::size_t defaultLimit = 1024 * 1024;

    explicit SSEParser(std::size_t limit = defaultLimit) : limit_(limit) {}

    std::vector<SSEEvent> feed(std::string_view bytes);
    bool overflowed() const { return overflowed_; }

private:
    void processLine(std::vector<SSEEvent>& events);

    std::string line_;
    std::string eventName_;
    std::vector<std::string> dataLines_;
    bool afterCR_ = false;
    std::size_t limit_;
    std::size_t dataBytes_ = 0;
    bool overflowed_ = false;
};

} // namespace marlet
