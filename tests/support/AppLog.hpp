#pragma once

// For the app's tests, which link marlet_app: the log is the app's.
#include "common/Log.hpp"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing::AppLog {

// Whether a line opens with its time, "hh:mm:ss ". Checked by hand: std::regex would cost every
// test that reads the log seconds of compile time.
inline bool startsWithTime(std::string_view line) {
    constexpr std::string_view shape = "00:00:00 ";
    return line.size() >= shape.size() &&
           std::ranges::equal(line.substr(0, shape.size()), shape, [](char got, char wanted) {
               return wanted == '0' ? got >= '0' && got <= '9' : got == wanted;
           });
}

// The app log's messages so far, without their times.
inline std::vector<std::string> lines() {
    std::ifstream in(Log::filePath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        EXPECT_TRUE(startsWithTime(line)) << "a log line without its time: " << line;
        lines.push_back(line.size() > 9 ? line.substr(9) : "");
    }
    return lines;
}

// The lines of `all` that begin with `prefix`.
inline std::vector<std::string> starting(const std::vector<std::string>& all, std::string_view prefix) {
    std::vector<std::string> found;
    std::ranges::copy_if(all, std::back_inserter(found),
                         [prefix](const std::string& line) { return line.starts_with(prefix); });
    return found;
}

inline std::vector<std::string> linesStarting(std::string_view prefix) {
    return starting(lines(), prefix);
}

inline long count(std::string_view line) {
    return std::ranges::count(lines(), line);
}

} // namespace marlet::testing::AppLog
