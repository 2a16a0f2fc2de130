#pragma once

#include "platform/foundation/Environment.hpp"
#include "tests/support/FixtureBundle.hpp"
#include "tests/support/TempHome.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace marlet::testing {

// A fresh home with the app's bundle as main bundle and a private temporary folder.
class ShellTest : public TempHomeTest {
protected:
    ShellTest() {
        std::filesystem::create_directories(temporary());
        platform::Environment::current().set("TMPDIR", temporary().string());
    }

    std::filesystem::path home() const { return HomeBeforePlatform::home.path(); }
    std::filesystem::path temporary() const { return home() / "tmp"; }

    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void write(const std::filesystem::path& path, std::string_view contents) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }
    static unsigned mode(const std::filesystem::path& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mode & 0777;
    }

    FixtureBundle bundle{home() / "Applications"};
};

} // namespace marlet::testing
