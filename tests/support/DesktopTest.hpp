#pragma once

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/UnscriptedModals.hpp"

#include <memory>
#include <string_view>

namespace marlet::testing {

// A fresh platform with a fresh stand-in desktop for each test. Input helpers hand the events to the
// window server and run the clock until everything they caused is done.
class DesktopTest : public PlatformTest {
protected:
    DesktopTest() { failUnscriptedModals(desktop); }

    platform::Desktop& desktop = platform.shared<platform::Desktop>();

    std::shared_ptr<platform::StandInApp> launchTextEditor() {
        return platform::StandInApps::launchTextEditor(desktop.workspace());
    }
    // Keys by their U.S. labels.
    void typeKeys(std::string_view labels) {
        desktop.inputEvents().typeKeys(labels);
        clock.runUntilIdle();
    }
    void tapKey(std::uint16_t keyCode, std::uint64_t modifiers = 0) {
        desktop.inputEvents().tapKey(keyCode, modifiers);
        clock.runUntilIdle();
    }
};

} // namespace marlet::testing
