#pragma once

#include <string_view>
#include <vector>

namespace marlet::fst {

// The lines of a text file: split at line feeds, a carriage return right before a line feed
// belonging to the line end. No line after a final line feed.
inline std::vector<std::string_view> textLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (end != std::string_view::npos && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace marlet::fst
