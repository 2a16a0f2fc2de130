#pragma once

#include "input/InputRouter.hpp"
#include "input/tap/InputTap.hpp"
#include "shell/InputHandlers.hpp"
#include "tests/support/AppTest.hpp"

namespace marlet::testing {

// The input tap started as the app starts it and settled: every area has its steps in the router,
// and the keyboard and click taps are installed.
class InputTapTest : public AppTest {
protected:
    InputTapTest() {
        registerInputHandlers(InputRouter::shared());
        startInputTap();
        clock.advance(1.0);
    }
};

} // namespace marlet::testing
