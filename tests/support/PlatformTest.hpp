#pragma once

#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace marlet::testing {

// A fresh platform on a manual clock for each test; the test's thread is the main thread.
class PlatformTest : public ::testing::Test {
protected:
    std::shared_ptr<platform::ManualClock> clockPtr = std::make_shared<platform::ManualClock>();
    platform::Platform platform{clockPtr};
    platform::ManualClock& clock = *clockPtr;
};

} // namespace marlet::testing
