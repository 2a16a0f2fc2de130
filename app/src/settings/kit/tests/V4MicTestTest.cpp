/*
 * Drives the state machine behind the microphone meter without its views. Most tests use a played
 * capture: the test calls the capture's receive function with a level, moves the clock and reads
 * phase, level and the counts of openings and closings. A refresh decides the phase from the
 * probes, and it runs either by hand after start(false) or from the quarter-second timer after
 * start(true). The last tests plug in the real meter input on simulated audio devices and also
 * check the log. Static calls such as yieldToCapture act on the current test, which start sets.
 */
#include "settings/kit/V4MicTest.hpp"

#include "platform/audio/Audio.hpp"
#include "platform/foundation/Environment.hpp"
#include "settings/kit/V4MicrophoneMeterInput.hpp"
#include "settings/kit/tests/MicTestProbes.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>

using namespace marlet;
using Phase = V4MicTest::Phase;
using Status = V4MicTest::AuthorizationStatus;

namespace {

constexpr std::string_view builtInMicrophone = "BuiltInMicrophoneDevice";
// Logged when a listening test gives up after too long without buffers; the tests count it to see
// that this happens once.
constexpr std::string_view stoppedLine = "settings: microphone meter stopped receiving audio buffers";

class V4MicTestTest : public marlet::testing::AppTest {
protected:
    marlet::testing::MicTestProbes world{clock};
    platform::Audio& audio = platform.shared<platform::Audio>();

    // Without an opener the probes use the played capture in world; passing
    // V4MicrophoneMeterInput::open measures the simulated devices instead.
    std::shared_ptr<V4MicTest> make(V4MicTest::OpenInput open = nullptr) {
        return V4MicTest::make(world.probes(std::move(open)));
    }
    // A test listening on the played capture, started without polling.
    std::shared_ptr<V4MicTest> listening() {
        // No timer runs after start(false), so the phase changes just through the calls a test
        // makes itself. The check here does not end the caller if it fails.
        auto test = make();
        test->start(false);
        EXPECT_EQ(test->phase.get(), Phase::listening);
        return test;
    }
};

} // namespace

// The early cases also set the later conditions, which pins the order: a hidden window wins over a
// recording and denied access, and a recording wins over denied access.
TEST_F(V4MicTestTest, EachRefreshTakesTheFirstRowThatMatches) {
    struct Case {
        const char* name;
        bool windowVisible;
        bool busy;
        Status authorization;
        double sinceLastLevel; // seconds since the level of 0.5 came
        Phase phase;
        bool open;
        float level;
    };
    // Both limits on silence are tested 0.01 s to either side. Past 0.6 s the level drops to 0
    // while the capture stays open; past 3 s the capture is closed and the phase is failed.
    const Case cases[] = {
        {"window not showing the meter", false, true, Status::denied, 0, Phase::idle, false, 0},
        {"a recording runs", true, true, Status::denied, 0, Phase::busy, false, 0},
        {"access not determined", true, false, Status::notDetermined, 0, Phase::denied, false, 0},
        {"access restricted", true, false, Status::restricted, 0, Phase::denied, false, 0},
        {"access denied", true, false, Status::denied, 0, Phase::denied, false, 0},
        {"silent for more than 3 s", true, false, Status::authorized, 3.01, Phase::failed, false, 0},
        {"silent for up to 3 s", true, false, Status::authorized, 2.99, Phase::listening, true, 0},
        {"silent for more than 0.6 s", true, false, Status::authorized, 0.61, Phase::listening, true, 0},
        {"silent for up to 0.6 s", true, false, Status::authorized, 0.59, Phase::listening, true, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.windowVisible = true, world.busy = false, world.authorization = Status::authorized;
        // The test of the previous case went at the end of its loop pass, so clearing here gives
        // this case its own counts of openings and closings.
        world.capture = {};
        auto test = listening();
        // The level comes before the clock moves, because the silence is measured from it.
        world.capture.receive(0.5f);
        clock.advance(c.sinceLastLevel);
        world.windowVisible = c.windowVisible, world.busy = c.busy, world.authorization = c.authorization;
        test->refresh();
        EXPECT_EQ(test->phase.get(), c.phase);
        EXPECT_EQ(test->hasOpenInput(), c.open);
        EXPECT_EQ(world.capture.closes, c.open ? 0 : 1);
        EXPECT_EQ(test->level.get(), c.level);
        // The refresh may close the capture but must not open another one in the same step.
        EXPECT_EQ(world.capture.opens, 1);
    }
    // The log spans the whole loop; of these cases just the one with 3.01 s of silence writes the
    // line.
    EXPECT_EQ(logCount(stoppedLine), 1);
}

TEST_F(V4MicTestTest, AFailureStaysUntilSomethingResetsThePhase) {
    world.capture.failure = platform::AudioError{"Marlet.MicrophoneMeter", 4, {}};
    auto test = make();
    test->start(false);
    EXPECT_EQ(test->phase.get(), Phase::failed);
    // Removing the cause is not enough: a refresh leaves the failed phase alone and makes no new
    // attempt. Without this rule a polled test would try a broken microphone four times a second.
    world.capture.failure.reset();
    test->refresh();
    EXPECT_EQ(test->phase.get(), Phase::failed);
    EXPECT_EQ(world.capture.opens, 1);
    // checkAccess resets the phase and so allows a second opening. The failed first attempt counts
    // in opens as well.
    test->checkAccess(); // "Retry"
    EXPECT_EQ(test->phase.get(), Phase::listening);
    EXPECT_EQ(world.capture.opens, 2);
}

TEST_F(V4MicTestTest, LevelsOfAnOlderCaptureOrOutsideListeningAreDropped) {
    auto test = listening();
    // Kept before the restart, which replaces the receive function, to play a late level from the
    // old capture.
    auto first = world.capture.receive;
    test->restart(); // the microphone choice changed: a new capture
    ASSERT_EQ(world.capture.opens, 2);
    first(0.8f);
    EXPECT_EQ(test->level.get(), 0) << "a level of the capture before";
    world.capture.receive(0.4f);
    EXPECT_EQ(test->level.get(), 0.4f);

    // A level is held to 0 to 1, and NaN becomes 0, so 1.7 shows as 1 and -0.2 as 0.
    const std::pair<float, float> clamped[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0}, {1.7f, 1}, {-0.2f, 0}, {0.25f, 0.25f}};
    for (auto [given, shown] : clamped) {
        world.capture.receive(given);
        EXPECT_EQ(test->level.get(), shown) << given;
    }

    // The kept function still belongs to the latest capture, so the two drops below are due to the
    // phase and not to an outdated capture.
    auto current = world.capture.receive;
    V4MicTest::yieldToCapture();
    EXPECT_EQ(test->phase.get(), Phase::busy);
    current(0.9f);
    EXPECT_EQ(test->level.get(), 0) << "a level while busy";
    test->stop();
    current(0.9f);
    EXPECT_EQ(test->level.get(), 0) << "a level after the rows went away";
}

TEST_F(V4MicTestTest, ThePollRunsEveryQuarterSecondAndDecidesOnItsGrid) {
    auto test = make();
    test->start(true);
    test->start(true); // current again and one more refresh, never a second timer
    // Taken after both starts, so their own refreshes do not count. One second then brings 1.0 /
    // 0.25 = 4 ticks; a second timer would make it 8.
    const int afterStart = world.refreshes;
    clock.advance(1.0);
    EXPECT_EQ(world.refreshes - afterStart, 4);

    // A level at 1.1 s: still shown at the tick of 1.5 s, gone at the tick of 1.75 s.
    clock.advance(0.1);
    world.capture.receive(0.5f);
    clock.advance(0.4);
    // At the tick of 1.5 s the level is 0.4 s old, within the limit of 0.6 s; at 1.75 s it is 0.65
    // s old and is dropped.
    EXPECT_EQ(test->level.get(), 0.5f);
    clock.advance(0.25);
    EXPECT_EQ(test->level.get(), 0);
    // No buffer since 1.1 s: still listening at the tick of 4.0 s, failed at the one of 4.25 s.
    clock.advance(2.25);
    // Now 4.0 s: 2.9 s without a buffer. The next tick, at 3.15 s of silence, is the first one
    // past the limit of 3 s.
    EXPECT_EQ(test->phase.get(), Phase::listening);
    clock.advance(0.25);
    EXPECT_EQ(test->phase.get(), Phase::failed);

    test->stop();
    // The clock then moves by 2 s, enough for eight ticks of a timer still running.
    const int afterStop = world.refreshes;
    clock.advance(2);
    EXPECT_EQ(world.refreshes, afterStop) << "the timer ends with stop()";
    EXPECT_EQ(test->phase.get(), Phase::idle);
}

TEST_F(V4MicTestTest, ARecordingTakesTheMicrophoneAndTheMeterComesBackAfterIt) {
    auto test = make();
    test->start(true);
    ASSERT_EQ(V4MicTest::current(), test);
    // Gives up the microphone at once: the capture is closed when the call returns, without
    // waiting for a tick.
    V4MicTest::yieldToCapture();
    EXPECT_EQ(world.capture.closes, 1);
    EXPECT_EQ(test->phase.get(), Phase::busy);
    // The polls of the next second read this flag. If it were still false, the first of them would
    // take the microphone back while the recording starts.
    world.busy = true;
    clock.advance(1);
    EXPECT_EQ(test->phase.get(), Phase::busy);
    EXPECT_EQ(world.capture.opens, 1);
    // The next tick sees the recording gone and opens a new capture, with no call needed from the
    // recorder.
    world.busy = false;
    clock.advance(0.25);
    EXPECT_EQ(test->phase.get(), Phase::listening);
    EXPECT_EQ(world.capture.opens, 2);

    // The settings window closes.
    V4MicTest::stopCurrent();
    EXPECT_FALSE(test->isVisible());
    EXPECT_EQ(world.capture.closes, 2);
    V4MicTest::yieldToCapture();
    EXPECT_EQ(test->phase.get(), Phase::idle) << "a test off screen is not shown busy";

    // This is the last owner. current() then gives null, so the static access does not keep a test
    // alive, and the two static calls below must cope with having no test.
    test.reset();
    EXPECT_EQ(V4MicTest::current(), nullptr);
    V4MicTest::yieldToCapture(); // nothing to yield
    V4MicTest::refreshCurrent();
}

TEST_F(V4MicTestTest, AccessIsAskedOnceAndTheAnswerCountsOnlyWhileShown) {
    world.authorization = Status::notDetermined;
    auto test = make();
    test->start(false);
    EXPECT_EQ(test->phase.get(), Phase::denied);
    test->checkAccess();
    test->checkAccess(); // the question is still open
    ASSERT_EQ(world.accessRequests.size(), 1u);
    EXPECT_EQ(test->phase.get(), Phase::idle);
    // The phase after an answer follows the authorization read afresh, so the status is set before
    // the answer is delivered.
    world.authorization = Status::authorized;
    world.accessRequests.front()(true);
    EXPECT_EQ(test->phase.get(), Phase::idle) << "the answer comes back through the main queue";
    clock.runUntilIdle();
    EXPECT_EQ(test->phase.get(), Phase::listening);

    // An answer after the rows went away changes nothing.
    world.authorization = Status::notDetermined;
    // The capture was running; the refresh sees the changed status first, so that checkAccess can
    // ask a second question.
    test->refresh();
    test->checkAccess();
    ASSERT_EQ(world.accessRequests.size(), 2u);
    test->stop();
    world.accessRequests.back()(true);
    clock.runUntilIdle();
    EXPECT_EQ(test->phase.get(), Phase::idle);
    // Nor does the answer to an older question while a newer one is open.
    test->start(false);
    test->checkAccess();
    ASSERT_EQ(world.accessRequests.size(), 3u);
    world.authorization = Status::authorized;
    // The second question is answered once more, now with the rows back and a third question open.
    // Being visible is not enough: the answer must belong to the newest question.
    world.accessRequests[1](true);
    clock.runUntilIdle();
    EXPECT_EQ(test->phase.get(), Phase::idle);
    // Still the single opening from the first granted question; neither the late nor the outdated
    // answer started a capture.
    EXPECT_EQ(world.capture.opens, 1);
    world.accessRequests[2](true);
    clock.runUntilIdle();
    EXPECT_EQ(test->phase.get(), Phase::listening);

    // Restricted: no question, back to denied.
    world.authorization = Status::restricted;
    test->checkAccess();
    EXPECT_EQ(world.accessRequests.size(), 3u);
    EXPECT_EQ(test->phase.get(), Phase::denied);
}

TEST_F(V4MicTestTest, TheStandShowsAFixedStateAndNeverCaptures) {
    // A value the stand does not know, such as loud, and an absent one both leave the test idle.
    const std::pair<std::optional<std::string>, std::pair<Phase, float>> cases[] = {
        {"listening", {Phase::listening, 0.62f}},
        {"heard", {Phase::listening, 0.62f}},
        {"silent", {Phase::listening, 0.06f}},
        {"busy", {Phase::busy, 0}},
        {"denied", {Phase::denied, 0}},
        {"failed", {Phase::failed, 0}},
        {"loud", {Phase::idle, 0}},
        {std::nullopt, {Phase::idle, 0}},
    };
    auto& environment = platform::Environment::current();
    environment.set("MARLET_STAND_MIC", "");
    for (const auto& [value, shown] : cases) {
        SCOPED_TRACE(value.value_or("(absent)"));
        environment.set("MARLET_STAND_MIC_TEST", value);
        auto test = make();
        // These are the calls that would otherwise open a capture, ask for access and poll. The
        // zero counts after the loop show that the stand does none of it and does not consult the
        // probes.
        test->start(true);
        test->checkAccess();
        clock.advance(1);
        EXPECT_TRUE(test->isStand());
        EXPECT_EQ(test->phase.get(), shown.first);
        EXPECT_EQ(test->level.get(), shown.second);
    }
    EXPECT_EQ(world.capture.opens, 0);
    EXPECT_EQ(world.refreshes, 0);
    EXPECT_TRUE(world.accessRequests.empty());
    EXPECT_TRUE(logLinesStarting("settings:").empty());
}

TEST_F(V4MicTestTest, TheMeterMeasuresTheDictationMicrophone) {
    // Playing starts before the meter opens, so the first quarter second already delivers buffers
    // to measure.
    audio.play(builtInMicrophone, platform::MicrophoneSource::noise(7, 0.5f));
    auto test = make(V4MicrophoneMeterInput::open);
    test->start(true);
    EXPECT_EQ(audio.runningCaptures(), std::vector<std::string>{std::string(builtInMicrophone)});
    clock.advance(0.25);
    EXPECT_EQ(test->phase.get(), Phase::listening);
    // Uniform noise of peak 0.5 has an rms of 0.5 / sqrt(3): about -10.8 dB.
    EXPECT_NEAR(test->level.get(), V4MicrophoneMeterInput::level(0.5f / std::sqrt(3.0f)), 0.03f);
    // Many buffers arrive, but the line is logged for the first one of a capture.
    EXPECT_EQ(logCount("settings: microphone meter receiving audio buffers"), 1);

    audio.stopDelivering(builtInMicrophone);
    // Longer than the 3 s limit, so a tick finds the microphone silent, closes the capture and
    // sets the level to 0.
    clock.advance(3.5);
    EXPECT_EQ(test->phase.get(), Phase::failed);
    EXPECT_EQ(test->level.get(), 0);
    EXPECT_TRUE(audio.runningCaptures().empty());
    EXPECT_EQ(logCount(stoppedLine), 1);
}

TEST_F(V4MicTestTest, EachOpeningFailureEndsInFailedWithItsLogLine) {
    const std::string uid(builtInMicrophone);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string error;
    };
    // The text of an error that has no message of its own; a case adds its code. An error with a
    // message, like the busy device, is logged with that message instead.
    const std::string generic = "The operation couldn’t be completed. (Marlet.MicrophoneMeter error ";
    const Case cases[] = {
        {"the session refuses the input",
         [&] {
             audio.scriptCapture(uid,
                                 {.inputError = std::nullopt, .refusesInput = true, .doesNotRun = false});
         },
         generic + "3.)"},
        {"the session does not run",
         [&] {
             audio.scriptCapture(uid,
                                 {.inputError = std::nullopt, .refusesInput = false, .doesNotRun = true});
         },
         generic + "4.)"},
        {"the input cannot be made",
         [&] {
             audio.scriptCapture(uid,
                                 {.inputError = platform::AudioError{"AudioCapture", 9, "The device is busy"},
                                  .refusesInput = false,
                                  .doesNotRun = false});
         },
         "The device is busy"},
        {"no microphone", [&] { audio.objects().removeDevice(uid); }, generic + "1.)"},
    };
    // Removing the microphone is not undone, so that case has to stay last; the scripted failures
    // are cleared at the end of a pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        auto test = make(V4MicrophoneMeterInput::open);
        test->start(false);
        EXPECT_EQ(test->phase.get(), Phase::failed);
        EXPECT_FALSE(test->hasOpenInput());
        EXPECT_TRUE(audio.runningCaptures().empty());
        EXPECT_EQ(logLinesStarting("settings:").back(),
                  "settings: microphone meter could not start (" + c.error + ")");
        audio.scriptCapture(uid, {});
    }
    // The removed microphone gave code 1 through open; asking make for a device by an unknown
    // identifier gives code 2.
    auto unknown = V4MicrophoneMeterInput::make("NoSuchDevice", [](float) {});
    ASSERT_FALSE(unknown.has_value());
    EXPECT_EQ(unknown.error(), (platform::AudioError{"Marlet.MicrophoneMeter", 2, {}}));
}
