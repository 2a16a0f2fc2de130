/*
 * Checks that the panel state mirrors the stored dictations, both on an explicit refresh and after
 * a change notification. A notification on the main thread reloads at once, while one from another
 * thread takes effect only when the main queue runs.
 */
#include "clipboard/ClipboardManager.hpp"
#include "dictation/DictationHistory.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "quick/QuickPanelState.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <thread>

namespace marlet {
namespace {

class QuickPanelHistoryTest : public testing::AppTest {
protected:
    // Must stay above the state, which is constructed with a reference to it.
    ClipboardManager clipboard;
    QuickPanelState state{clipboard};
};

TEST_F(QuickPanelHistoryTest, TheRefreshLoadsTheRecentDictationsNewestFirst) {
    DictationHistory::record("first");
    DictationHistory::record("second");
    clock.runUntilIdle();
    state.refresh();
    EXPECT_THAT(state.history.get(), ::testing::ElementsAre("second", "first"));
    EXPECT_EQ(state.lastDictation.get(), "second");
}

TEST_F(QuickPanelHistoryTest, AChangeToldFromAnotherThreadReloadsOnTheMainThread) {
    state.refresh();
    DictationHistory::record("told on the main thread");
    EXPECT_THAT(state.history.get(), ::testing::ElementsAre("told on the main thread")) << "at once";
    DictationHistory::record("told elsewhere");
    // Recording on this thread has already reloaded the list, so it is emptied to make the reload
    // caused by the poster visible.
    state.history.set({});
    std::thread poster(
        [] { platform::NotificationCenter::defaultCenter().post(DictationHistory::didChangeNotification); });
    // After the join the post has returned, yet the main queue has not run, so a list filled by
    // now would have been written from the posting thread.
    poster.join();
    EXPECT_TRUE(state.history.get().empty()) << "not on the posting thread";
    clock.runUntilIdle();
    EXPECT_THAT(state.history.get(), ::testing::ElementsAre("told elsewhere", "told on the main thread"));
}

} // namespace
} // namespace marlet
