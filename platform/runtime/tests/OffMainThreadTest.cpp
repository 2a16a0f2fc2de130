#include "platform/runtime/OffMainThread.hpp"

#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/PlatformTest.hpp"

#include <string>

namespace marlet::platform {
namespace {

using OffMainThreadTest = testing::PlatformTest;

// Where a store's file work runs: asked on the platform's main thread, on the store's queue, the main
// thread waiting for its outcome; asked on any other thread, the store's own queue among them, at once
// on that thread.
TEST_F(OffMainThreadTest, OnlyTheMainThreadHandsItsWorkToTheStoresQueue) {
    DispatchQueue store("com.marlet.test.store");
    DispatchQueue caller("com.marlet.test.caller");
    auto queue = [&]() -> DispatchQueue& { return store; };
    auto whereItRuns = [&] { return offMainThread(queue, [] { return Thread::currentName(); }); };

    EXPECT_EQ(whereItRuns(), "com.marlet.test.store");
    EXPECT_EQ(caller.syncValue(whereItRuns), "com.marlet.test.caller");
    EXPECT_EQ(store.syncValue(whereItRuns), "com.marlet.test.store");

    bool ranThere = false;
    offMainThread(queue, [&] { ranThere = store.isCurrent(); });
    EXPECT_TRUE(ranThere) << "work without a value is waited for too";
}

} // namespace
} // namespace marlet::platform
