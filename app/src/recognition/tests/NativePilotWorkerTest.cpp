// The worker process behind worker-shim: its pipes, the reader's line rules and ceiling, the start-up
// time-out, a write to a dead worker and the worker's log file.

#include "dictation/DictationFinalRoute.hpp"
#include "platform/foundation/Defaults.hpp"
#include "recognition/NativePilotEventReader.hpp"
#include "recognition/tests/NativePilotTest.hpp"

#include <sys/stat.h>

namespace marlet {
namespace {

using platform::Json;

class NativePilotWorkerTest : public testing::NativePilotTest {
protected:
    // A queued stretch shows how the worker went: a failure repeats it once, a requested stop fails it.
    void queueStretch() {
        const auto recording = testing::ToneRecording::of("one stretch");
        const auto file = capture("stretch.wav", recording.wav());
        pilot->enqueueStretch(file.string(), 0, recording.bytes(), recording.sha256(), nullptr,
                              [this](NativePilotStretchOutcome outcome) {
                                  // Failed is the one outcome with a reason of its own; get_if
                                  // gives null for the others, which are all noted as "decoded".
                                  // One entry goes in per callback, so a comparison with a
                                  // one-element list also shows that the job was answered once.
                                  auto* failed =
                                      std::get_if<NativePilotStretchOutcome::Failed>(&outcome.value);
                                  stretchOutcomes.push_back(failed ? failed->reason : "decoded");
                              });
    }

    std::vector<std::string> stretchOutcomes;
};

TEST_F(NativePilotWorkerTest, LinesThatAreNotJsonObjectsAreDropped) {
    // Three kinds of junk: no JSON, JSON that is not an object, and a well-formed object for a
    // session that does not exist.
    shim("inject this is not json");
    shim("inject [\"an\", \"array\"]");
    shim("inject {\"type\": \"final\", \"id\": \"no such session\"}");
    ASSERT_TRUE(startWorker());
    // A single launch shows that the junk did not cost the worker a restart on its way to ready.
    EXPECT_EQ(launches().size(), 1u);
    EXPECT_TRUE(pilot->hasWorker());
    EXPECT_EQ(logCount("Native pilot ready: parakeet; confidence unavailable"), 1);
}

TEST_F(NativePilotWorkerTest, ALineBeyondTheReadersCeilingShutsTheWorkerDownAsFailed) {
    // One byte past the reader's limit, taken from its constant so that the test follows a change
    // of it.
    shim("flood " + std::to_string(NativePilotEventReader::maxBufferedBytes + 1));
    queueStretch();
    ASSERT_TRUE(waitFor([&] { return !stretchOutcomes.empty(); }));
    // Each fresh shim floods again: the repeat fails as the second death of the job.
    EXPECT_EQ(stretchOutcomes, std::vector<std::string>{"worker-died-twice"});
    // The first launch and the one for the repeat; a third would mean that a stretch can be
    // repeated more than once.
    EXPECT_EQ(launches().size(), 2u);
    EXPECT_EQ(logCount("Native pilot worker went down under a stretch; repeating it once on a fresh worker"),
              1);
    EXPECT_FALSE(pilot->hasWorker());
}

TEST_F(NativePilotWorkerTest, AWorkerWithoutReadyIsClosedAfterThirtySeconds) {
    shim("drop ready");
    pilot->launchWorker();
    ASSERT_TRUE(waitFor([&] { return launches().size() == 1; }));
    // 29.9 s and then 0.1 s bring the clock to the bound of 30 s exactly: the worker is still
    // there just before it and gone when it is reached.
    clock.advance(29.9);
    EXPECT_TRUE(pilot->hasWorker());
    clock.advance(0.1);
    EXPECT_FALSE(pilot->hasWorker());
    EXPECT_EQ(logCount("Native pilot startup timed out; using Whisper"), 1);
}

TEST_F(NativePilotWorkerTest, AWorkerReadyAtTwentyNineSecondsStays) {
    shim("hold ready");
    pilot->launchWorker();
    ASSERT_TRUE(waitFor([&] { return launches().size() == 1; }));
    clock.advance(29);
    // Ready comes at 29 s, inside the bound of 30 s.
    shim("release ready");
    ASSERT_TRUE(waitFor([&] { return pilot->ready(); }));
    // 29 s + 5 s = 34 s, past the bound, so a time-out still armed after ready would close the
    // worker here.
    clock.advance(5);
    EXPECT_TRUE(pilot->hasWorker());
    EXPECT_EQ(logCount("Native pilot startup timed out; using Whisper"), 0);
}

TEST_F(NativePilotWorkerTest, AWriteToAKilledWorkerFailsWithoutEndingTheApp) {
    ASSERT_TRUE(startWorker());
    killWorker();
    // Keep writing until the dead pipe is seen, whichever of the failed write, the end of the output
    // or the exit tells the client first.
    ASSERT_TRUE(waitFor([&] {
        if (pilot->hasWorker()) {
            // The id is fresh and belongs to no session, so the request matters here only as bytes
            // written to the pipe.
            pilot->writeRequest(Json{{"op", "cancel"}, {"id", platform::Crypto::uuidString()}});
        }
        return !pilot->hasWorker();
    }));
    EXPECT_FALSE(pilot->ready());
}

TEST_F(NativePilotWorkerTest, AJobQueuedBeforeReadyWaitsAndAQuitFailsItAsStopped) {
    shim("hold ready");
    queueStretch();
    ASSERT_TRUE(waitFor([&] { return launches().size() == 1; }));
    // The job stays with the client until the worker is ready: the program runs, but no decode
    // request has reached it.
    EXPECT_TRUE(requestsOf("decode").empty());
    // The stop answers the waiting job within this call, which is why the outcome is read without
    // a wait. The job is not repeated as it would be after a death.
    pilot->shutDownWorker(false);
    EXPECT_EQ(stretchOutcomes, std::vector<std::string>{"worker-stopped"});
    EXPECT_EQ(logCount("Native pilot stretch failed: worker-stopped"), 1);
}

TEST_F(NativePilotWorkerTest, TheWorkerLogIsReplacedPastItsCapAndOtherwiseAppended) {
    const std::filesystem::path log = Log::directory() + "/native-pilot.log";
    std::filesystem::create_directories(log.parent_path());
    // 8 MiB + 1 byte, the smallest size past the cap. The temporary stream closes at the end of
    // the statement, so the whole file is on disk before the worker starts.
    std::ofstream(log) << std::string(8 * 1024 * 1024 + 1, 'x');
    ASSERT_TRUE(startWorker());
    EXPECT_LT(std::filesystem::file_size(log), 8u * 1024 * 1024);
    struct stat info {};
    ASSERT_EQ(::stat(log.c_str(), &info), 0);
    // The mask leaves out the file type bits that st_mode also holds. The stream above asked for
    // no such mode, so the start has to bring the log to 0600 itself.
    EXPECT_EQ(info.st_mode & 0777, 0600);

    // The log is opened when a worker starts, so this one has to go before the next start can show
    // what happens to a small file.
    pilot->shutDownWorker(false);
    std::ofstream(log, std::ios::app) << "kept\n";
    ASSERT_TRUE(startWorker());
    std::ifstream in(log);
    // The extra parentheses around the first iterator keep the line from being read as the
    // declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("kept\n"), std::string::npos) << "a log below the cap is appended to";
}

// A FIFO at the worker's log would hold the main thread that starts it for good: the worker starts
// with its log off, said once.
TEST_F(NativePilotWorkerTest, AFifoAtTheWorkerLogStartsTheWorkerWithItsLogOff) {
    const std::filesystem::path log = Log::directory() + "/native-pilot.log";
    std::filesystem::create_directories(log.parent_path());
    ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
    ASSERT_TRUE(startWorker());
    // The second start meets the same FIFO; the count of 1 below shows that the message is not
    // repeated for it.
    pilot->shutDownWorker(false);
    ASSERT_TRUE(startWorker());
    EXPECT_EQ(
        logCount("⚠ side log off: open " + log.string() +
                 ": a FIFO is there, not a regular file of this user — the side process starts without it"),
        1);
    // The FIFO is still there afterwards: the start neither removed it nor put a regular file in
    // its place.
    EXPECT_EQ(std::filesystem::symlink_status(log).type(), std::filesystem::file_type::fifo);
}

TEST_F(NativePilotWorkerTest, NothingNeedingTheWorkerClosesIt) {
    ASSERT_TRUE(startWorker());
    pilot->launchWorker();
    EXPECT_EQ(launches().size(), 1u) << "a running worker is kept";
    ModelChoice::storeSelectedID("tiny");
    EXPECT_TRUE(DictationFinalRoute::usesBridge())
        << "a Parakeet model would still be finished by the worker";
    // The same call that kept the worker above now closes it, because the selection has changed in
    // between. Callers can therefore use it to bring the worker in line with the settings.
    pilot->launchWorker();
    EXPECT_FALSE(pilot->hasWorker());
}

TEST_F(NativePilotWorkerTest, OnlyAFalseMappedWeightsSettingReachesTheWorker) {
    // Each start adds one line to the file read at the end. The stops between are needed because a
    // running worker is kept by a launch and would not see the new setting.
    auto& defaults = platform::Defaults::standard();
    (void)defaults.set(NativePilot::mappedWeightsKey, true);
    ASSERT_TRUE(startWorker());
    pilot->shutDownWorker(false);
    (void)defaults.set(NativePilot::mappedWeightsKey, std::string("false"));
    ASSERT_TRUE(startWorker());
    pilot->shutDownWorker(false);
    (void)defaults.set(NativePilot::mappedWeightsKey, false);
    ASSERT_TRUE(startWorker());
    // In the order of the starts: true gives "unset", the text "false" is not taken for a boolean
    // and gives "unset" too, and the boolean false gives "0".
    EXPECT_EQ(fileLines("mapped-weights"), (std::vector<std::string>{"unset", "unset", "0"}));
}

TEST_F(NativePilotWorkerTest, AMeetingKeepsTheWorkerUntilItsRelease) {
    ModelChoice::storeSelectedID("tiny");
    // With this model selected a launch would close the worker, so the hold is its one reason to
    // run. Setting the hold also starts it: nothing else does before the wait.
    pilot->setHeldForMeeting(true);
    ASSERT_TRUE(waitFor([&] { return pilot->ready(); }));
    pilot->launchWorker();
    pilot->releaseAfterMeeting();
    EXPECT_TRUE(pilot->hasWorker()) << "held";
    // Ending the hold does not close the worker by itself; it allows the next release to do so. A
    // release that comes first, as above, has no effect.
    pilot->setHeldForMeeting(false);
    EXPECT_TRUE(pilot->hasWorker());
    pilot->releaseAfterMeeting();
    EXPECT_FALSE(pilot->hasWorker());
    EXPECT_EQ(logCount("Native pilot worker released: it was raised for a meeting only"), 1);
}

} // namespace
} // namespace marlet
