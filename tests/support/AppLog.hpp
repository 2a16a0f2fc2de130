#pragma once

// For the app's tests, which link marlet_app: the log is the app's.
#include "common/Log.hpp"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing::AppLog {

// The app log's messages so far, without their times.
inline std::vector<std::string> lines() {
    static const std::regex time("[0-9]{2}:[0-9]{2}:[0-9]{2} ");
    std::ifstream in(Log::filePath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        EXPECT_TRUE(std::regex_search(line, time, std::regex_constants::match_continuous))
            << "a log line without its time: " << line;
        lines.push_back(line.size() > 9 ? line.substr(9) : "");
    }
    return lines;
}

inline std::vector<std::string> linesStarting(std::string_view prefix) {
    std::vector<std::string> found;
    std::ranges::copy_if(lines(), std::back_inserter(found),
                         [prefix](const std::string& line) { return line.starts_with(prefix); });
    return found;
}

inline long count(std::string_view line) {
    return std::ranges::count(lines(), line);
}

} // namespace marlet::testing::AppLog
