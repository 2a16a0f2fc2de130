#pragma once

#include "platform/foundation/Process.hpp"

#include <gtest/gtest.h>

namespace marlet::testing {

// For a test whose premise is a process no other test ran in before it (what a process does once,
// the first time it is asked): whatever ran before it in its test program, it runs again alone, in a
// new run of the program filtered to it, and that run's verdict is the test's.
//   if (!testing::inOwnProcess()) {
//       EXPECT_TRUE(testing::passesInOwnProcess());
//       return;
//   }
// Whether this run of the test program was started for the current test alone.
bool inOwnProcess();
// Runs the current test in a new run of this test program filtered to it: a success when it ran there
// and passed, else the run's output.
::testing::AssertionResult passesInOwnProcess();

// What starts this test program afresh for the current test (every test, outside one), in
// `environment`: a new process of its own executable, never a fork of the test's threaded process,
// where a lock another thread held at the fork would hold for good. Its standard streams are the
// caller's to choose.
platform::Process::Options thisTestAfresh(platform::Environment::Variables environment);

} // namespace marlet::testing
