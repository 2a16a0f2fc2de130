#pragma once

#include "platform/audio/Audio.hpp"
#include "tests/support/AppTest.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace marlet::testing {

// The app's fixture with the stand-in audio system; the temporary folder is the capture folder.
class CaptureTest : public AppTest {
protected:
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
