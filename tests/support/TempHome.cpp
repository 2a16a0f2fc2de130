/*
 * Swaps HOME for the whole process, so nested instances must end in reverse order of their making.
 */
#include "tests/support/TempHome.hpp"

#include <cstdlib>

namespace marlet::testing {

TempHome::TempHome() : folder_("marlet-home") {
    // Copied at once, since setenv may invalidate what getenv returned.
    if (const char* home = std::getenv("HOME")) {
        previous_ = home;
    }
    setenv("HOME", path().c_str(), 1);
}

TempHome::~TempHome() {
    if (previous_) {
        setenv("HOME", previous_->c_str(), 1);
    } else {
        unsetenv("HOME");
    }
}

} // namespace marlet::testing
