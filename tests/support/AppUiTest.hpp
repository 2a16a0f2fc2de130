#pragma once

#include "tests/support/AppTest.hpp"
#include "tests/support/UiTest.hpp"

namespace marlet::testing {

// The app's fixture with the view layer's helpers: windows of the app's views, clicked and typed into.
using AppUiTest = UiTestOn<AppTest>;

} // namespace marlet::testing
