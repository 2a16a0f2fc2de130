#include "settings/kit/V4DelayedActivity.hpp"

#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;

namespace {
class V4DelayedActivityTest : public marlet::testing::AppTest {};
} // namespace

TEST_F(V4DelayedActivityTest, TheIndicatorShowsOnlyOnceTheWorkOutlastsTheDelay) {
    auto activity = V4DelayedActivity::make(1.0);
    activity->setActive(true);
    clock.advance(0.9);
    EXPECT_FALSE(activity->isVisible.get());
    activity->setActive(true);
    clock.advance(0.1);
    EXPECT_TRUE(activity->isVisible.get()) << "repeating the value keeps the first deadline";
    activity->setActive(false);
    EXPECT_FALSE(activity->isVisible.get()) << "hidden at once";

    activity->setActive(true);
    clock.advance(0.5);
    activity->setActive(false);
    activity->setActive(true);
    clock.advance(0.6);
    EXPECT_FALSE(activity->isVisible.get()) << "a new activation waits its own full delay";
    clock.advance(0.4);
    EXPECT_TRUE(activity->isVisible.get());
}

TEST_F(V4DelayedActivityTest, ARevealThatCannotBeCancelledFindsANewerGenerationOrNoStore) {
    std::vector<std::function<void()>> reveals;
    auto uncancellable = [&](std::function<void()> action, double) {
        reveals.push_back(std::move(action));
        return [] {};
    };
    auto activity = V4DelayedActivity::make(1.0, uncancellable);
    activity->setActive(true);
    activity->setActive(false);
    activity->setActive(true);
    reveals[0]();
    EXPECT_FALSE(activity->isVisible.get()) << "the first activation's reveal is stale";
    reveals[1]();
    EXPECT_TRUE(activity->isVisible.get());

    auto released = V4DelayedActivity::make(1.0, uncancellable);
    released->setActive(true);
    released.reset();
    reveals.back()();
    clock.advance(5);
}
