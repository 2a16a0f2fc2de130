#pragma once

#include "common/Log.hpp"

#include <fstream>
#include <string>
#include <vector>

namespace marlet::testing {

// The log's lines written so far, without their times.
inline std::vector<std::string> logLines() {
    std::ifstream in(Log::filePath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line.substr(9));
    }
    return lines;
}

} // namespace marlet::testing
