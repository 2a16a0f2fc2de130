#include "input/tap/SwallowedKeys.hpp"

#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace marlet::testing {
namespace {

using SwallowedKeysTest = PlatformTest;

TEST_F(SwallowedKeysTest, AKeyUpIsSwallowedWithinTwoSecondsOfItsKeyDown) {
    SwallowedKeys::swallow(7, 100.0);
    EXPECT_TRUE(SwallowedKeys::consume(7, 102.0));
    EXPECT_FALSE(SwallowedKeys::consume(7, 102.0)) << "consumed once";
    SwallowedKeys::swallow(7, 100.0);
    EXPECT_FALSE(SwallowedKeys::consume(7, 102.001));
    EXPECT_EQ(SwallowedKeys::count(), 0u) << "a late key-up removes the entry too";

    SwallowedKeys::swallow(1, 99.0);
    SwallowedKeys::swallow(2, 100.0);
    SwallowedKeys::swallow(3, 100.5);
    SwallowedKeys::swallow(1, 100.5); // replaces the earlier expiry
    SwallowedKeys::swallow(4, 99.9);
    EXPECT_EQ(SwallowedKeys::prune(102.0), 1u) << "only the entry of 99.9 expired before 102.0";
    EXPECT_EQ(SwallowedKeys::count(), 3u);
    SwallowedKeys::reset();
    EXPECT_EQ(SwallowedKeys::count(), 0u);
}

} // namespace
} // namespace marlet::testing
