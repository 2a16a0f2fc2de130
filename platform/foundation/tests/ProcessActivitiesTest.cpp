/*
 * Follows activities through begin, held and end on the object current() returns, where the token
 * from begin is the key that ends an activity. The exact lists compared here need nothing else to
 * be held when the test starts.
 */
#include "platform/foundation/ProcessActivities.hpp"

#include "tests/support/PlatformTest.hpp"

#include <gmock/gmock.h>

namespace marlet::platform {
namespace {

using Held = ProcessActivities::Held;
using ProcessActivitiesTest = testing::PlatformTest;

TEST_F(ProcessActivitiesTest, WhatIsBegunIsHeldUntilItsTokenEndsIt) {
    auto& activities = ProcessActivities::current();
    const auto options = ProcessActivities::userInitiated | ProcessActivities::latencyCritical;
    EXPECT_EQ(options, 0xFF00FFFFFFull);
    auto first = activities.begin(options, "first");
    auto second = activities.begin(ProcessActivities::idleSystemSleepDisabled, "second");
    // ElementsAre compares order too: activities are listed as they were begun.
    EXPECT_THAT(activities.held(),
                ::testing::ElementsAre(Held{first, options, "first"},
                                       Held{second, ProcessActivities::idleSystemSleepDisabled, "second"}));
    activities.end(first);
    // Ending a token again, or a number begin did not return here, leaves second held.
    activities.end(first);
    activities.end(12345);
    EXPECT_THAT(activities.held(),
                ::testing::ElementsAre(Held{second, ProcessActivities::idleSystemSleepDisabled, "second"}));
}

} // namespace
} // namespace marlet::platform
