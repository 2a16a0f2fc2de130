#pragma once

#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/ManualClock.hpp"

#include <string>

namespace marlet::testing {

// The next of the app's dialogs that runs modally is answered by the person clicking its button
// `button` (the id the dialog's buttons are made with: "record", "signout", ...); the test fails when
// the dialog has no such button.
void answerNextDialogWith(platform::Desktop& desktop, platform::ManualClock& clock, std::string button);

} // namespace marlet::testing
