#pragma once

#include "meetings/store/MeetingMeta.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "tests/support/AppTest.hpp"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace marlet::testing {

// The app as installed, in a temporary home, with local time in UTC so that folder names read
// plainly: 2026-03-05 14:07 UTC is 1772719620 seconds after 1970.
class MeetingStoreTest : public InstalledAppTest {
protected:
    static constexpr double march5At1407 = 1772719620.0;

    MeetingStoreTest() {
        if (const char* zone = std::getenv("TZ")) {
            previousZone_ = zone;
        }
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    ~MeetingStoreTest() override {
        if (previousZone_) {
            ::setenv("TZ", previousZone_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

    std::filesystem::path root() const { return MeetingStore::rootPath(); }
    static platform::Date at(double unixSeconds) { return platform::Date::fromUnix(unixSeconds); }

    static void writeFile(const std::filesystem::path& path, const std::string& contents) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }
    // A WAV-sized file: the 44-byte header's place and `pcmBytes` of silence.
    static void writeAudio(const std::filesystem::path& path, std::size_t pcmBytes) {
        writeFile(path, std::string(44 + pcmBytes, '\0'));
    }
    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::optional<std::string> previousZone_;
};

} // namespace marlet::testing
