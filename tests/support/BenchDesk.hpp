#pragma once

#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/TempHome.hpp"

#include <memory>

namespace marlet::testing {

// What a benchmark runs on: a fresh home and platform on a manual clock, with the stand-in desktop.
struct BenchDesk {
    TempHome home;
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::Platform platform{clock};
    platform::Desktop& desktop = platform.shared<platform::Desktop>();
};

} // namespace marlet::testing
