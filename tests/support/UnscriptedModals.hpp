#pragma once

#include "platform/desktop/Application.hpp"
#include "platform/desktop/Desktop.hpp"

#include <gtest/gtest.h>
#include <string>

namespace marlet::testing {

// A modal loop on the manual clock waits for a person the test must play (whenNextModalRuns); one
// nobody answers fails the test, naming the window.
inline void failUnscriptedModals(platform::Desktop& desktop) {
    desktop.application().setUnscriptedModalHandler([](const std::string& title) {
        ADD_FAILURE() << "a modal window «" << title
                      << "» ran with nobody to answer it: script the person with whenNextModalRuns";
    });
}

} // namespace marlet::testing
