#pragma once

#include "common/Log.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/foundation/Environment.hpp"
#include "tests/support/DesktopTest.hpp"
#include "tests/support/TempHome.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace marlet::testing {

// A fresh home whose temporary folder is the capture folder, a fresh platform on a manual clock with
// a stand-in desktop and audio system, and the app log read back line by line.
class CaptureTest : protected detail::HomeBeforePlatform, public DesktopTest {
protected:
    CaptureTest() {
        std::filesystem::create_directories(temporary());
        platform::Environment::current().set("TMPDIR", temporary().string());
    }

    // Captures and queued work end before the platform stops its queues.
    void TearDown() override { clock.advance(60); }

    std::filesystem::path temporary() const { return home.path() / "tmp"; }

    // The log's messages so far, without their times.
    static std::vector<std::string> logLines() {
        std::ifstream in(Log::filePath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line.size() > 9 ? line.substr(9) : "");
        }
        return lines;
    }
    static std::vector<std::string> logLinesStarting(std::string_view prefix) {
        std::vector<std::string> lines;
        std::ranges::copy_if(logLines(), std::back_inserter(lines),
                             [prefix](const std::string& line) { return line.starts_with(prefix); });
        return lines;
    }
    static long logCount(std::string_view line) { return std::ranges::count(logLines(), line); }

    // The capture files in the capture folder, by name.
    std::vector<std::string> captureFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(temporary())) {
            if (entry.path().filename().string().starts_with("marlet_rec_")) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::ranges::sort(names);
        return names;
    }
    static std::string bytesOf(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    static unsigned modeOf(const std::filesystem::path& path) {
        struct stat info {};
        ::lstat(path.c_str(), &info);
        return info.st_mode & 0777;
    }

    platform::Audio& audio = platform.shared<platform::Audio>();
};

} // namespace marlet::testing
