/*
 * Checks which engines are released after idle time, which one a key press warms, and the bare
 * decision rules, all against fake engines on a clock that the test moves. The fixture gives
 * EngineIdle a set of lambdas: queries read the fixture's fields, requests append a line to a
 * shared list. A test arms, advances the clock and takes the list, which empties it, so a reading
 * covers just the time since the last one. Ticks come every 30 s, and the expected counts rest on
 * that.
 */
#include "dictation/EngineIdle.hpp"

#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <mutex>

namespace marlet::testing {
namespace {

using Destination = DictationFinalRoute::Destination;
using Recycle = EngineIdle::ArenaRecycle;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Engines that are all up and record what was asked of them.
class EngineIdleTest : public AppTest {
protected:
    // The lambdas hold this fixture's address, so they may be called only while it lives.
    // Installing them in the constructor body means that the fields they read already exist.
    EngineIdleTest() { EngineIdle::useEngines(engines()); }

    EngineIdle::Engines engines() {
        auto record = [this](std::string what) {
            std::lock_guard lock(mutex);
            asked.push_back(std::move(what));
        };
        // Queries look at the fields when called, so a test can flip one between two steps. A
        // release request changes no field: the engine still counts as up and is asked to go again
        // at the next tick.
        return EngineIdle::Engines{
            .recording = [this] { return recording; },
            .selectedModel = [this] { return model; },
            .finalRoute = [this] { return route; },
            .sherpaLoaded = [this] { return sherpaLoaded; },
            .releaseSherpa = [record] { record("release sherpa"); },
            .preloadSherpa = [record](std::string folder) { record("preload " + folder); },
            .sherpaModelFolder =
                [this](const ModelChoice& m) {
                    return folders ? std::optional("/models/" + m.id) : std::nullopt;
                },
            .sidecarRunning = [] { return true; },
            .sidecarParked = [this] { return parked; },
            .releaseSidecar = [record] { record("release sidecar"); },
            .ensureSidecar = [record] { record("start sidecar"); },
            .correctorRunning = [] { return true; },
            .releaseCorrector = [record] { record("release corrector"); },
            .workerReady = [this] { return workerReady; },
            .launchWorker = [record] { record("launch worker"); },
            .liveTypingPossible = [] { return false; },
            .shaderWarmup =
                [record](bool rec, bool wanted) {
                    record(std::string("warm-up ") + (rec ? "recording " : "") +
                           (wanted ? "worker" : "no worker"));
                },
        };
    }
    // Runs queued work first, so that requests still waiting on the clock reach the list before it
    // is taken.
    std::vector<std::string> takeAsked() {
        clock.runUntilIdle();
        std::lock_guard lock(mutex);
        return std::exchange(asked, {});
    }
    // Drops the warm-up offers that come with the ticks, so that releases can be compared alone.
    // The dropped lines are gone for a later takeAsked too.
    std::vector<std::string> releasedIn(double seconds) {
        clock.advance(seconds);
        auto all = takeAsked();
        std::erase_if(all, [](const std::string& what) { return what.starts_with("warm-up"); });
        return all;
    }
    // A model of that id run by that engine.
    static ModelChoice modelOf(std::string id, ASREngine engine) {
        ModelChoice model;
        model.id = std::move(id);
        model.engine = engine;
        return model;
    }
    static void setMinutes(platform::Defaults::Value value) {
        (void)platform::Defaults::standard().set(EngineIdle::idleMinutesKey, std::move(value));
    }

    std::mutex mutex;
    std::vector<std::string> asked;
    bool recording = false;
    bool sherpaLoaded = true;
    bool parked = false;
    bool workerReady = true;
    bool folders = true;
    std::optional<ModelChoice> model = modelOf("parakeet", ASREngine::sherpa);
    Destination route = Destination::sherpa;
};

struct Armed {
    std::optional<platform::Defaults::Value> setting;
    double minutes;
    std::string line;
};

class EngineIdleArmTest : public EngineIdleTest, public ::testing::WithParamInterface<Armed> {};

TEST_P(EngineIdleArmTest, TheArmedLineTellsTheIdleMinutesOrThatReleaseIsOff) {
    if (GetParam().setting) {
        setMinutes(*GetParam().setting);
    }
    // Zero is kept and turns release off, while a negative number, a text or no value falls back
    // to 3. The fraction counts in the value but not in the log line: 2.5 is logged as 2 min.
    EXPECT_EQ(EngineIdle::idleMinutes(platform::Defaults::standard()), GetParam().minutes);
    EngineIdle::arm();
    EngineIdle::arm();
    EXPECT_THAT(logLinesStarting("engine idle release"), ElementsAre(GetParam().line)) << "armed once";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, EngineIdleArmTest,
    ::testing::Values(
        Armed{0, 0, "engine idle release is off (engineIdleMinutes = 0): Parakeet stays resident"},
        Armed{2.5, 2.5, "engine idle release armed: Parakeet is freed after 2 min without a dictation"},
        Armed{-1, 3, "engine idle release armed: Parakeet is freed after 3 min without a dictation"},
        Armed{"five", 3, "engine idle release armed: Parakeet is freed after 3 min without a dictation"},
        Armed{std::nullopt, 3,
              "engine idle release armed: Parakeet is freed after 3 min without a dictation"}));

TEST_F(EngineIdleTest, WithReleaseOffNothingIsEverFreed) {
    setMinutes(0);
    EngineIdle::arm();
    EXPECT_THAT(releasedIn(3600), IsEmpty());
}

TEST_F(EngineIdleTest, EnginesAreFreedAfterTheIdleMinutesButNeverWhileRecording) {
    setMinutes(2.5);
    EngineIdle::arm();
    EXPECT_THAT(logLinesStarting("engine idle release"),
                ElementsAre("engine idle release armed: Parakeet is freed after 2 min without a dictation"));
    // The limit is 2.5 * 60 = 150 s, so 120 s is too early. A limit cut down to the logged 2 min
    // would release here.
    EXPECT_THAT(releasedIn(120), IsEmpty());
    EXPECT_THAT(releasedIn(30), ElementsAre("release sherpa", "release sidecar")) << "150 s of idle time";
    // The correction server is first seen at the 30 s tick, so its 150 s end at 180 s.
    EXPECT_THAT(releasedIn(30), ElementsAre("release sherpa", "release sidecar", "release corrector"))
        << "the correction server's clock started at its first reading, the first tick";

    recording = true;
    EXPECT_THAT(releasedIn(3600), IsEmpty());
    EXPECT_EQ(takeAsked(), std::vector<std::string>{});
    clock.advance(30);
    EXPECT_THAT(takeAsked(), ElementsAre("warm-up recording no worker"))
        << "the warm-up is offered every tick";
}

TEST_F(EngineIdleTest, PolishKeepsOnlyTheCorrectionServer) {
    setMinutes(2);
    EngineIdle::arm();
    std::vector<std::string> released;
    for (int minute = 0; minute < 4; ++minute) {
        // Touched at 0, 60, 120 and 180 s, the correction server never reaches its 120 s. The
        // other two engines ignore this touch and run out at 120 s, then are asked at 120, 150,
        // 180, 210 and 240 s.
        EngineIdle::touchOtherWork();
        for (auto& what : releasedIn(60)) {
            released.push_back(what);
        }
    }
    EXPECT_EQ(std::ranges::count(released, "release sherpa"), 5) << "at every tick from 120 s on";
    EXPECT_EQ(std::ranges::count(released, "release sidecar"), 5);
    EXPECT_EQ(std::ranges::count(released, "release corrector"), 0);
    // The dictation at 240 s restarts the clock of the other two, which reach just 60 s here. The
    // correction server keeps its last touch at 180 s and runs out at 300 s.
    EngineIdle::touchDictation();
    EXPECT_THAT(releasedIn(60), ElementsAre("release corrector")) << "two minutes after the last polish";
}

TEST_F(EngineIdleTest, TheKeyPressWarmsTheEngineTheFinalRouteNeeds) {
    model.reset();
    EXPECT_FALSE(EngineIdle::prepareForDictation());

    model = modelOf("parakeet", ASREngine::sherpa);
    route = Destination::bridge;
    EXPECT_FALSE(EngineIdle::prepareForDictation()) << "the worker is ready";
    workerReady = false;
    EXPECT_TRUE(EngineIdle::prepareForDictation());
    EXPECT_THAT(takeAsked(), ElementsAre("launch worker"));

    route = Destination::sherpa;
    EXPECT_FALSE(EngineIdle::prepareForDictation()) << "the recogniser is loaded";
    sherpaLoaded = false;
    EXPECT_TRUE(EngineIdle::prepareForDictation());
    EXPECT_THAT(takeAsked(), ElementsAre("preload /models/parakeet"));
    // The answer stays true although nothing could be preloaded: it tells that the engine is not
    // ready, not that a start was asked for.
    folders = false;
    EXPECT_TRUE(EngineIdle::prepareForDictation());
    EXPECT_THAT(takeAsked(), IsEmpty());
    EXPECT_EQ(
        logCount("Key-down preload warmed nothing: the route is the in-process ONNX copy and its weights "
                 "are not on this machine"),
        1);

    // The route still says sherpa, so the model's whisper engine decides before the route does.
    model = modelOf("whisper-large", ASREngine::whisper);
    EXPECT_FALSE(EngineIdle::prepareForDictation()) << "the sidecar was not parked";
    parked = true;
    EXPECT_TRUE(EngineIdle::prepareForDictation());
    EXPECT_THAT(takeAsked(), ElementsAre("start sidecar"));
}

TEST(EngineIdleRulesTest, TheReleaseAndArenaRules) {
    // The limit is inclusive: 3 minutes are 180 s. A set first flag, a clear second flag, zero
    // minutes or an infinite idle time is enough to block the release.
    EXPECT_TRUE(EngineIdle::shouldRelease(false, true, 180, 3));
    EXPECT_FALSE(EngineIdle::shouldRelease(false, true, 179.9, 3));
    EXPECT_FALSE(EngineIdle::shouldRelease(true, true, 1e9, 3));
    EXPECT_FALSE(EngineIdle::shouldRelease(false, false, 1e9, 3));
    EXPECT_FALSE(EngineIdle::shouldRelease(false, true, 1e9, 0));
    EXPECT_FALSE(EngineIdle::shouldRelease(false, true, std::numeric_limits<double>::infinity(), 3));

    struct Case {
        double longest, threshold, idle;
        Recycle recycle;
    };
    // A rebuild needs a longest value above a positive threshold and 2 s of idle time. Before that
    // the wait is the rest of the 2 s, so 0.5 gives 1.5, but at least 0.1: 1.95 leaves 0.05 and is
    // raised. A negative idle time counts as zero, and an infinite one gives the shortest wait.
    for (const auto& c : {
             Case{45, 30, 0.5, {Recycle::Kind::wait, 1.5}},
             Case{45, 30, 3, {Recycle::Kind::rebuild}},
             Case{45, 30, 2, {Recycle::Kind::rebuild}},
             Case{45, 30, 1.95, {Recycle::Kind::wait, 0.1}},
             Case{45, 30, -1, {Recycle::Kind::wait, 2}},
             Case{45, 30, std::numeric_limits<double>::infinity(), {Recycle::Kind::wait, 0.1}},
             Case{20, 30, 3, {Recycle::Kind::leave}},
             Case{30, 30, 3, {Recycle::Kind::leave}},
             Case{45, 0, 3, {Recycle::Kind::leave}},
             Case{std::nan(""), 30, 3, {Recycle::Kind::leave}},
         }) {
        auto decided = Recycle::decide(c.longest, c.threshold, c.idle);
        EXPECT_EQ(decided.kind, c.recycle.kind) << c.longest << " " << c.idle;
        EXPECT_NEAR(decided.seconds, c.recycle.seconds, 1e-9) << c.longest << " " << c.idle;
    }
}

} // namespace
} // namespace marlet::testing
