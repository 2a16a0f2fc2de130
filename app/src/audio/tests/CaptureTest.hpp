#pragma once

#include "platform/audio/Audio.hpp"
#include "platform/audio/AudioFile.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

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

// The first channel's samples of an audio file, or none with a test failure when it cannot be read.
inline std::vector<float> samplesOf(const std::filesystem::path& url) {
    auto file = platform::AudioFile::forReading(url);
    std::vector<float> samples;
    if (!file) {
        ADD_FAILURE() << file.error().description();
        return samples;
    }
    auto buffer = platform::PCMBuffer::make(file->processingFormat(), 4096);
    while (file->framePosition() < file->length() && file->read(*buffer) && buffer->frameLength() > 0) {
        samples.insert(samples.end(), buffer->floatChannelData(0),
                       buffer->floatChannelData(0) + buffer->frameLength());
    }
    return samples;
}

} // namespace marlet::testing
