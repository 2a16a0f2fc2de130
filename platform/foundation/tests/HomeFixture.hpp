#pragma once

#include "platform/foundation/Environment.hpp"
#include "tests/support/PlatformTest.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace marlet::testing {

// A fresh platform whose HOME is an empty temporary folder, removed after the test.
class HomeFixture : public PlatformTest {
protected:
    HomeFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "marlet-home-XXXXXX").string();
        home = ::mkdtemp(pattern.data());
        platform::Environment::current().set("HOME", home.string());
    }
    ~HomeFixture() override {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }

    std::filesystem::path home;
};

} // namespace marlet::testing
