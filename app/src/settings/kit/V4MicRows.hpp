#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"
#include "settings/kit/V4MicTest.hpp"

namespace marlet {

namespace platform::ui {
class Context;
}

// The microphone row of the Dictation page: the live level meter (or the button that fixes access or
// retries) beside the picker of the dictation microphone with its automatic entry, and a hint that
// says why the meter is paused or missing, or warns about Bluetooth microphones. The choice is kept
// by its owner; the row keeps no store of its own.
struct V4MicRows {
    static constexpr double meterWidth = 96;

    V4Palette p;
    // What the row's meter asks of the app and the system.
    V4MicTest::Probes probes = V4MicTest::Probes::live();

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
