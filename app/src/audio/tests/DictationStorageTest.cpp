/*
 * Checks what dictation does when the disk runs low: the reserve check, the cached capacity
 * reading, the dialog, the delayed notice, and the message given after a stop. The fixture swaps
 * the storage callbacks for ones that answer from its fields and collect the shown text, so a test
 * sets a field and then looks at what was collected. Reads, dialogs and retries are finished by
 * driving the clock, and an expectation placed before that call sees the state before the work
 * ran.
 */
#include "audio/DictationStorage.hpp"

#include "audio/tests/CaptureTest.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "tests/support/VerbatimText.hpp"

#include <atomic>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using marlet::testing::operator""_words;

using End = DictationDeliveryHook::End;

class DictationStorageTest : public testing::CaptureTest {
protected:
    // The callbacks live outside the fixture and capture it by pointer, so they are usable only
    // while the fixture exists.
    DictationStorageTest() {
        auto& callbacks = DictationStorage::callbacks();
        callbacks.availableCapacity = [this] { return available; };
        callbacks.readImportantUsageCapacity = [this] {
            ++reads;
            return important;
        };
        callbacks.presentNotice = [this](const InterfaceText& title, const InterfaceText& message) {
            notices.push_back(title.resolved() + ": " + message.resolved());
        };
        callbacks.resultWindowBusy = [this] { return busy; };
        // Only the first paragraph is recorded, and a dialog without paragraphs would throw here.
        callbacks.runDialog = [this](const DictationStorage::Dialog& dialog) {
            dialogs.push_back(dialog.title.resolved() + " | " + dialog.symbol + " | " +
                              dialog.paragraphs.at(0).resolved());
        };
    }

    // Starts exactly at the reserve, the smallest capacity that does not count as low.
    std::optional<std::uint64_t> available = DictationStorage::reserveBytes;
    std::optional<std::uint64_t> important;
    // Atomic because the reading callback runs away from the test's thread: one test holds it at a
    // gate while the test itself goes on.
    std::atomic<int> reads = 0;
    bool busy = false;
    std::vector<std::string> notices;
    std::vector<std::string> dialogs;
};

TEST_F(DictationStorageTest, TheReserveIsHeldAtExactly256MiBAndUnreadableCapacityNeverBlocks) {
    EXPECT_FALSE(DictationStorage::isBelowReserve());
    available.reset();
    EXPECT_FALSE(DictationStorage::isBelowReserve());
    EXPECT_EQ(reads, 0) << "the important-usage capacity is asked only below the reserve";
    // One byte short is enough to consult the second capacity. The first call finds no reading,
    // answers from the available bytes and starts a read; once that has run, the important
    // capacity equals the reserve and the answer turns to false.
    available = DictationStorage::reserveBytes - 1;
    important = DictationStorage::reserveBytes;
    EXPECT_TRUE(DictationStorage::isBelowReserve())
        << "no important-usage reading yet: the available one stands in";
    clock.runUntilIdle();
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(DictationStorage::isBelowReserve()) << "space kept for important work holds the reserve";
}

TEST_F(DictationStorageTest, TheImportantUsageReadingIsCachedRefreshedAndThrottled) {
    // The reading is followed by its age: used at 10 s and 59 s without a new read, used at 61 s
    // while a refresh starts, still used at 81 s during that refresh, and replaced once the
    // refresh ends.
    important = 1000;
    EXPECT_EQ(DictationStorage::importantUsageCapacity(), std::nullopt)
        << "the first lookup starts the first read";
    clock.runUntilIdle();
    clock.advance(10);
    EXPECT_EQ(DictationStorage::importantUsageCapacity(), 1000u);
    clock.advance(49);
    EXPECT_EQ(DictationStorage::importantUsageCapacity(), 1000u);
    clock.runUntilIdle();
    EXPECT_EQ(reads, 1) << "up to 60 s old, a reading is used without a new read";

    // The gate holds the refresh open so that lookups can be made while it runs. The callback
    // shares ownership, so the gate lasts as long as the callback does.
    auto gate = std::make_shared<platform::Semaphore>();
    DictationStorage::callbacks().readImportantUsageCapacity = [this, gate] {
        gate->wait();
        ++reads;
        return std::optional<std::uint64_t>(2000);
    };
    clock.advance(2);
    EXPECT_EQ(DictationStorage::importantUsageCapacity(), 1000u) << "61 s: still used, and a read starts";
    clock.advance(20);
    EXPECT_EQ(DictationStorage::importantUsageCapacity(), 1000u)
        << "20 s later, with that read still running";
    // Two signals, so that a wrongly started second refresh would also get through and show up as
    // a count of 3 instead of hanging unseen.
    gate->signal();
    gate->signal();
    clock.runUntilIdle();
    EXPECT_EQ(reads, 2) << "no second read within 30 s of the first";
    EXPECT_EQ(DictationStorage::importantUsageCapacity(), 2000u);

    clock.advance(300);
    EXPECT_EQ(DictationStorage::importantUsageCapacity(), std::nullopt) << "a reading 300 s old is not used";
    // Opens the gate once more so that a read started by the last lookup is not left waiting on
    // it.
    gate->signal();
}

TEST_F(DictationStorageTest, TheLowDiskDialogShowsOnceWhileItIsPendingOrOpen) {
    DictationStorage::presentLowDiskDialogOnce();
    // Made before the first request has run, so it falls into the pending state and adds no
    // dialog.
    DictationStorage::presentLowDiskDialogOnce();
    clock.runUntilIdle();
    EXPECT_EQ(dialogs, std::vector<std::string>{
                           "Not enough disk space | info.circle | Free up disk space, then start "
                           "dictation again. Any retained audio fragments have not been deleted."});
    DictationStorage::presentLowDiskDialogOnce();
    clock.runUntilIdle();
    EXPECT_EQ(dialogs.size(), 2u) << "closed, so it may show again";
}

TEST_F(DictationStorageTest, ANoticeWaitsForTheResultWindowForTwoMinutes) {
    busy = true;
    // Without a title of its own the notice gets the default one, as the expected text shows.
    DictationStorage::presentLowDiskNotice("message"_words, std::nullopt, DictationStorage::noticeRetries);
    // The window is busy through second 119 and free for the try at second 120, so the last moment
    // of the wait still shows the notice.
    clock.advance(119);
    busy = false;
    clock.advance(1);
    EXPECT_EQ(notices, std::vector<std::string>{"Not enough disk space: message"});

    busy = true;
    DictationStorage::presentLowDiskNotice("again"_words, "Title"_words, DictationStorage::noticeRetries);
    // Busy for the full 120 s this time: the count stays at 1 and the drop leaves a log line.
    clock.advance(120);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(logLines().back(), "storage notice dropped after two minutes: the result window stayed busy");
}

TEST_F(DictationStorageTest, AStopTellsHowTheDictationEnded) {
    // The flag chooses between the wording for a command recording and the one for a dictation;
    // the ending chooses the sentence that follows.
    EXPECT_EQ(DictationStorage::stopNoticeText(End::delivered, true).resolved(),
              "Место на диске кончается, я остановила запись команды.");
    EXPECT_EQ(DictationStorage::stopNoticeText(End::delivered, false).resolved(),
              "Место на диске кончается, я остановила диктовку. Сказанное — в поле или в меню.");
    EXPECT_EQ(DictationStorage::stopNoticeText(End::recordingFailed, false).resolved(),
              "Место на диске кончается, я остановила диктовку. Записать не получилось, аудио я сохранила.");

    std::shared_ptr<DictationDeliveryHook> hook;
    // The hook is handed over before the call returns, since the test uses it without running the
    // clock. The notice itself waits until the hook fires.
    DictationStorage::reserveCrossedDuringDictation(false, [&](auto made) { hook = std::move(made); });
    EXPECT_EQ(logLines().back(),
              "storage: the reserve was crossed mid-dictation; stopping as on key release");
    ASSERT_TRUE(hook);
    hook->fire(End::ended);
    // A second firing changes nothing: the log still names the first ending, and the notice has no
    // sentence about where the words went.
    hook->fire(End::delivered);
    EXPECT_EQ(logLines().back(), "storage: the stopped dictation ended (ended)");
    EXPECT_EQ(notices, std::vector<std::string>{
                           "Not enough disk space: Место на диске кончается, я остановила диктовку."});
}

TEST_F(DictationStorageTest, AHookRunsItsBodyOnceAndADroppedOneReportsEnded) {
    std::vector<End> ends;
    auto hook = DictationDeliveryHook::make([&](End end) { ends.push_back(end); });
    // A firing runs the body directly, and the later one with another ending is ignored.
    hook->fire(End::delivered);
    hook->fire(End::recordingFailed);
    auto defused = DictationDeliveryHook::make([&](End end) { ends.push_back(end); });
    // A defused hook may be dropped in silence; without this call its release would report an
    // ending like the one below.
    defused->defuse();
    defused.reset();
    auto dropped = DictationDeliveryHook::make([&](End end) { ends.push_back(end); });
    // Releasing the last owner of an unfired hook counts as an ending, so whoever waits for the
    // result still hears of it. That report is queued, hence the check before and after the clock
    // runs.
    dropped.reset();
    EXPECT_EQ(ends, std::vector<End>{End::delivered}) << "the dropped hook reports on the main queue";
    clock.runUntilIdle();
    EXPECT_EQ(ends, (std::vector<End>{End::delivered, End::ended}));
}

} // namespace
} // namespace marlet
