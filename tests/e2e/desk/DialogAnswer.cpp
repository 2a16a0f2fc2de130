/*
 * Arms a hook that, once the next modal dialog runs, finds the button by its id and clicks its
 * centre through the desktop's input events.
 */
#include "tests/e2e/desk/DialogAnswer.hpp"

#include "platform/desktop/Windows.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/HostingWindow.hpp"

#include <gtest/gtest.h>

namespace marlet::testing {

void answerNextDialogWith(platform::Desktop& desktop, platform::ManualClock& clock, std::string button) {
    // The desktop and the clock are held by reference and must outlive the hook; the button's name
    // is copied.
    desktop.application().whenNextModalRuns([&desktop, &clock, button] {
        const auto key = desktop.windows().keyWindow();
        // A missing key window, host or button all end in the one failure below.
        const auto host = key ? platform::ui::Hosting::current().hostOf(*key) : nullptr;
        auto* found = host ? host->find("marlet-dialog-" + button) : nullptr;
        if (!found) {
            ADD_FAILURE() << "no dialog button " << button;
            return;
        }
        const auto f = found->frame();
        desktop.inputEvents().click(
            host->screenPoint({f.minX() + f.size.width / 2, f.minY() + f.size.height / 2}),
            platform::MouseButton::left, 1);
        clock.runUntilIdle();
    });
}

} // namespace marlet::testing
