/*
 * Checks when low disk space refuses a start or ends a running recording. The fixture replaces the
 * disk reading and both queues with hooks, so a test decides what a probe reads and when each half
 * of it runs: the reading in the background, then the recording of the result on the main queue.
 * The last recorded probe is state shared between probes and starts, which is why tests fill or
 * forget it before they look at it. The later tests go through a whole recording and count its
 * stop, log line and notice.
 */
#include "meetings/capture/MeetingDiskReserve.hpp"

#include "audio/DictationStorage.hpp"
#include "meetings/MeetingCapture.hpp"
#include "meetings/capture/MeetingConsent.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;

constexpr std::int64_t reserveLess1 = MeetingDiskReserve::reserveBytes - 1;
// Widened before the shift, because 10 << 30 does not fit in a 32-bit int.
constexpr std::int64_t reserveTenGiB = std::int64_t{10} << 30;
constexpr std::int64_t reserveHundredMiB = std::int64_t{100} << 20;

class MeetingDiskReserveTest : public testing::AppTest {
protected:
    // Read when the hook runs and not when a probe is asked for, so a test can change it in
    // between. An empty value stands for a disk that cannot be read.
    std::optional<std::int64_t> free = reserveTenGiB;
    int reads = 0;
    std::vector<std::function<void()>> background;
    std::vector<std::function<void()>> onMain;
    std::vector<std::string> notices;

    MeetingDiskReserveTest() {
        auto& hooks = MeetingDiskReserve::hooks();
        hooks.freeBytes = [this] {
            ++reads;
            return free;
        };
        // Work is only stored here and waits for run(), which lets a test look at the state
        // between the two halves of a probe.
        hooks.onBackground = [this](std::function<void()> work) { background.push_back(std::move(work)); };
        hooks.onMain = [this](std::function<void()> work) { onMain.push_back(std::move(work)); };
        auto& storage = DictationStorage::callbacks();
        storage.resultWindowBusy = [] { return false; };
        storage.presentNotice = [this](const InterfaceText& title, const InterfaceText& message) {
            notices.push_back(title.resolved() + ": " + message.resolved());
        };
    }
    // Takes the whole queue out before running it. Work that posts more to the same queue then
    // adds to a fresh vector, which waits for the next run() and does not disturb this loop.
    static void run(std::vector<std::function<void()>>& queue) {
        for (auto work = std::exchange(queue, {}); auto& w : work) {
            w();
        }
    }
};

// Low means strictly under the reserve. In the unreadable case the count goes 1, 2, 0, 1, 2 and
// never reaches three, although four of the five probes were low.
TEST_F(MeetingDiskReserveTest, ThreeLowProbesInARowStopAndAnUnreadableOneResetsTheStreak) {
    struct Case {
        std::string name;
        std::vector<std::optional<std::int64_t>> probes;
        std::vector<bool> stops;
    };
    const std::vector<Case> cases = {
        {"one byte short, three times", {reserveLess1, reserveLess1, reserveLess1}, {false, false, true}},
        {"exactly the reserve is not low",
         {MeetingDiskReserve::reserveBytes, MeetingDiskReserve::reserveBytes,
          MeetingDiskReserve::reserveBytes},
         {false, false, false}},
        {"an unreadable probe resets",
         {reserveLess1, reserveLess1, std::nullopt, reserveLess1, reserveLess1},
         {false, false, false, false, false}},
        {"a good probe resets",
         {reserveLess1, reserveLess1, reserveTenGiB, reserveLess1},
         {false, false, false, false}},
        {"the streak keeps stopping past three",
         {reserveLess1, reserveLess1, reserveLess1, 0},
         {false, false, true, true}},
    };
    for (const auto& c : cases) {
        // A new streak for each case, so no count is carried over.
        MeetingDiskReserve::Streak streak;
        std::vector<bool> stops;
        for (const auto& probe : c.probes) {
            stops.push_back(streak.note(probe));
        }
        EXPECT_EQ(stops, c.stops) << c.name;
    }
}

// The earlier and the present reading differ in most rows, so the answer tells which one was used:
// 10 GiB from 30 s ago allows the start although only 100 MiB are free now. At 60 s a probe is too
// old. A reading that fails does not refuse a start.
TEST_F(MeetingDiskReserveTest, AStartReusesAYoungProbeUnlessItWasLow) {
    struct Case {
        std::string name;
        std::optional<std::int64_t> probed;
        double age;
        std::optional<std::int64_t> now;
        bool refused;
        int reads;
    };
    const std::vector<Case> cases = {
        {"10 GiB 30 s ago", reserveTenGiB, 30, reserveHundredMiB, false, 0},
        {"unreadable 30 s ago", std::nullopt, 30, reserveHundredMiB, false, 0},
        {"10 GiB 60 s ago is read again", reserveTenGiB, 60, reserveHundredMiB, true, 1},
        {"100 MiB 30 s ago is read again", reserveHundredMiB, 30, reserveTenGiB, false, 1},
        {"100 MiB 30 s ago and still low", reserveHundredMiB, 30, reserveHundredMiB, true, 1},
        {"nothing readable", std::nullopt, 90, std::nullopt, false, 1},
    };
    for (const auto& c : cases) {
        free = c.probed;
        MeetingDiskReserve::probe([](auto) {});
        // Both halves run at the same clock time, so the probe's age is exactly what the clock is
        // moved by next.
        run(background);
        run(onMain);
        clock.advance(c.age);
        // The probe above has read once itself; only reads made by the start are to be counted.
        reads = 0;
        free = c.now;
        EXPECT_EQ(MeetingDiskReserve::startWouldCross(platform::Clock::active().now()), c.refused) << c.name;
        EXPECT_EQ(reads, c.reads) << c.name;
        if (c.refused) {
            EXPECT_FALSE(MeetingDiskReserve::lastProbe()) << c.name << ": a low reading is never reused";
        } else if (c.reads > 0) {
            // A fresh reading replaces the old probe, even when it is empty, as in the last row.
            EXPECT_EQ(MeetingDiskReserve::lastProbe()->freeBytes, c.now) << c.name;
        }
    }
}

TEST_F(MeetingDiskReserveTest, AProbeReadsInTheBackgroundAndRecordsOnTheMainQueue) {
    std::vector<std::optional<std::int64_t>> continued;
    free = reserveHundredMiB;
    // Without this an earlier probe could be taken for one recorded too soon.
    MeetingDiskReserve::forgetProbe();
    MeetingDiskReserve::probe([&](std::optional<std::int64_t> bytes) { continued.push_back(bytes); });
    EXPECT_EQ(reads, 0);
    run(background);
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(MeetingDiskReserve::lastProbe()) << "recorded only on the main queue";
    EXPECT_TRUE(continued.empty());
    // Puts 2 s between the reading and its recording; the time kept is that of the recording.
    clock.advance(2);
    run(onMain);
    EXPECT_THAT(continued, ElementsAre(reserveHundredMiB));
    ASSERT_TRUE(MeetingDiskReserve::lastProbe());
    EXPECT_EQ(MeetingDiskReserve::lastProbe()->freeBytes, reserveHundredMiB);
    EXPECT_EQ(MeetingDiskReserve::lastProbe()->at, platform::Clock::active().now());
}

TEST_F(MeetingDiskReserveTest, AStopForTheDiskEndsOnlyTheRecordingItNamesAndTellsOnce) {
    MeetingConsent::markWarned();
    // The stop functions are static and get only a folder, so the test records with the shared
    // recorder.
    auto& recorder = MeetingCapture::shared();
    const auto session = recorder.start();
    ASSERT_TRUE(session);
    clock.advance(2);
    MeetingCapture::stopForDisk(session->folder().parent_path() / "another",
                                MeetingCapture::DiskStop::reserve);
    EXPECT_TRUE(recorder.isRecording()) << "another folder's request is for a recording that has ended";

    // Two requests for one folder, spelled in two ways, wait together. They must end the recording
    // once, with one log line and one notice.
    MeetingCapture::stopForDiskLater(session->folder() / ".", MeetingCapture::DiskStop::refused);
    MeetingCapture::stopForDiskLater(session->folder(), MeetingCapture::DiskStop::refused);
    EXPECT_TRUE(recorder.isRecording()) << "queued on the main queue";
    clock.runUntilIdle();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_THAT(logLinesStarting("meeting: stopped for the disk"),
                ElementsAre("meeting: stopped for the disk (write refused)"));
    EXPECT_EQ(logLinesStarting("meeting: recording stopped, ").size(), 1u)
        << "through the start route's stop";
    EXPECT_THAT(notices, ElementsAre("Not enough disk space: Место на диске кончается, я остановила запись "
                                     "встречи. Записанное сохранено."));
}

TEST_F(MeetingDiskReserveTest, ARecordingStopsOnTheThirdLowProbeAndNeverAtExactlyTheReserve) {
    auto& hooks = MeetingDiskReserve::hooks();
    int probes = 0;
    // Background work runs at once and the main half goes to the real main queue, so moving the
    // clock is enough to complete a probe.
    hooks.onBackground = [&](std::function<void()> work) {
        ++probes;
        work();
    };
    hooks.onMain = [](std::function<void()> work) { platform::DispatchQueue::main().async(std::move(work)); };
    MeetingConsent::markWarned();
    auto& recorder = MeetingCapture::shared();

    // Exactly the reserve is not low, so the six probes at 5, 10 and so on to 30 s start no
    // streak.
    free = MeetingDiskReserve::reserveBytes;
    ASSERT_TRUE(recorder.start());
    clock.advance(30);
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_EQ(probes, 6) << "one probe every 5 s";
    recorder.stop();

    // Lowered only after the first recording, whose last probe is young and not low; a start
    // reuses such a probe, so this one is not refused.
    free = reserveLess1;
    probes = 0;
    ASSERT_TRUE(recorder.start());
    // Probes fall at 5 and 10 s; the third, at 15 s, comes within the next step.
    clock.advance(14.5);
    EXPECT_TRUE(recorder.isRecording()) << "two low probes";
    clock.advance(1);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(probes, 3);
    EXPECT_THAT(logLinesStarting("meeting: stopped for the disk"),
                ElementsAre("meeting: stopped for the disk (reserve crossed)"));
    EXPECT_EQ(notices.size(), 1u);
    // Forgotten, so that the next start reads the disk afresh.
    EXPECT_FALSE(MeetingDiskReserve::lastProbe()) << "the probe that stopped is forgotten";
}

} // namespace
} // namespace marlet
