#include "onboarding/tests/PermissionsOnboardingTest.hpp"
#include "tests/support/AdvanceClockUntil.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using Mic = platform::Permissions::MicrophoneStatus;

class PermissionsOnboardingMicrophoneAnswerTest : public testing::PermissionsOnboardingTest {};

// The system may answer the microphone question on a thread of its own: the answer is logged there
// and the permission is read again on the main thread.
TEST_F(PermissionsOnboardingMicrophoneAnswerTest, AnAnswerFromAnotherThreadIsReadAgainOnTheMainThread) {
    startFullRun();
    desktop.permissions().setMicrophoneStatus(Mic::notDetermined);
    tour->status().refresh();
    desktop.permissions().setMicrophoneAnswersOffMain(true);
    calls.clear();
    tour->requestMicrophone();
    ASSERT_TRUE(testing::advanceClockUntil(clock, [this] { return tour->status().micGranted.get(); }));
    EXPECT_EQ(logCount("microphone access: true"), 1);
    clock.runUntilIdle();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "warm up recorder"), 1);
}

} // namespace
} // namespace marlet
