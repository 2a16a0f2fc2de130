/*
 * Shows the meetings window's root view over the state fixture: a test stores meetings, calls view
 * and acts on the returned window.
 */
#pragma once

#include "meetings/window/MeetingsView.hpp"
#include "meetings/window/tests/MeetingsStateFixture.hpp"
#include "tests/support/UiTest.hpp"

#include <memory>

namespace marlet::testing {

// Stored meetings shown in the meetings window's root view.
class MeetingsViewTest : public UiTestOn<MeetingsStateTest> {
protected:
    // Reloads first, so the view is built with the rows already there. Store the meetings before
    // calling it.
    std::shared_ptr<platform::ui::HostingWindow> view(platform::Size size = {940, 580}) {
        state().reload();
        return show(platform::ui::View(MeetingsView{state()}), {{0, 0}, size});
    }
    static bool shows(platform::ui::HostingWindow& host, std::string_view text) {
        return host.findText(text) != nullptr;
    }
    void press(std::uint16_t keyCode) {
        desktop.inputEvents().pressKey(keyCode);
        clock.runUntilIdle();
    }
};

} // namespace marlet::testing
