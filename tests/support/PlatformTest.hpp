#pragma once

#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/TempFolder.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace marlet::testing {

namespace detail {
// A fresh private folder as TMPDIR from before the platform is made until after it goes: the
// platform's environment is taken from the process's, so the code under test finds its temporary
// folder (`platform::Files::temporaryDirectory`) there and never in the host's.
class TemporaryBeforePlatform {
protected:
    TemporaryBeforePlatform() {
        if (const char* previous = std::getenv("TMPDIR")) {
            previous_ = previous;
        }
        ::setenv("TMPDIR", temporaryFolder_.path().c_str(), 1);
    }
    ~TemporaryBeforePlatform() {
        if (previous_) {
            ::setenv("TMPDIR", previous_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

    TempFolder temporaryFolder_{"marlet-tmp"};

private:
    std::optional<std::string> previous_;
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
