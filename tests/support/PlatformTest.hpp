#pragma once

#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/TempFolder.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace marlet::testing {

namespace detail {
// A fresh private folder as TMPDIR (and as TEST_TMPDIR, where the test framework keeps what it
// captures) from before the platform is made until after it goes: the platform's environment is
// taken from the process's, so the code under test finds its temporary folder
// (`platform::Files::temporaryDirectory`) there and never in the host's.
class TemporaryBeforePlatform {
protected:
    TemporaryBeforePlatform() {
        for (auto& [name, previous] : previous_) {
            if (const char* value = std::getenv(name)) {
                previous = value;
            }
            ::setenv(name, temporaryFolder_.path().c_str(), 1);
        }
    }
    ~TemporaryBeforePlatform() {
        for (const auto& [name, previous] : previous_) {
            if (previous) {
                ::setenv(name, previous->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }

    TempFolder temporaryFolder_{"marlet-tmp"};

private:
    std::pair<const char*, std::optional<std::string>> previous_[2] = {{"TMPDIR", {}}, {"TEST_TMPDIR", {}}};
};
} // namespace detail

// A fresh platform on a manual clock for each test; the test's thread is the main thread.
class PlatformTest : protected detail::TemporaryBeforePlatform, public ::testing::Test {
protected:
    std::shared_ptr<platform::ManualClock> clockPtr = std::make_shared<platform::ManualClock>();
    platform::Platform platform{clockPtr};
    platform::ManualClock& clock = *clockPtr;
};

} // namespace marlet::testing
