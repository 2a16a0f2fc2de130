/*
 * Frees engines that have gone unused and warms up the one a starting dictation will need. Both
 * jobs reach the engines only through a replaceable set of callbacks, kept with the two clocks in
 * one shared state. Once armed, a repeating timer compares each clock with the configured minutes
 * and releases what is loaded and stale. Warm-up goes the other way: it picks an engine from the
 * selected model and route, then queues the slow start and returns at once.
 */
#include "dictation/EngineIdle.hpp"

#include "common/Log.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"

#include <cmath>
#include <mutex>

namespace marlet::EngineIdle {
namespace {

using platform::Date;
using Destination = DictationFinalRoute::Destination;

// The lock covers the two clocks and the engines pointer. The timer is outside it, which holds
// only while the main thread alone touches it.
struct State {
    std::mutex lock;
    std::optional<Date> dictationClock;
    std::optional<Date> otherWorkClock;
    std::shared_ptr<platform::Timer> timer; // main thread
    std::shared_ptr<const Engines> engines = std::make_shared<const Engines>(Engines::live());
};

State& state() {
    return platform::Platform::current().shared<State>();
}

// Hands out a shared copy so that the callbacks run after the lock is dropped. A caller keeps its
// set alive even if useEngines swaps in another meanwhile.
std::shared_ptr<const Engines> engines() {
    auto& s = state();
    std::lock_guard guard(s.lock);
    return s.engines;
}

Date now() {
    return platform::Clock::active().now();
}

// The member pointer picks the clock, so both clocks share one locking path.
void stamp(std::optional<Date> State::*clock) {
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.*clock = now();
}

// Seconds since the clock's last stamp; a clock never stamped is stamped now.
double since(std::optional<Date> State::*clock) {
    auto& s = state();
    std::lock_guard guard(s.lock);
    const Date at = now();
    // An unstamped clock answers 0 and starts counting here. Work that was never done therefore
    // gets a full idle period from the first question before its engine can be released.
    if (!(s.*clock)) {
        s.*clock = at;
    }
    return at - *(s.*clock);
}

double setting(const platform::Defaults& defaults, std::string_view key, double fallback) {
    auto value = defaults.doubleValue(key);
    // Zero passes as a real setting, since it is what turns a feature off; only unusable values
    // fall back.
    return value && std::isfinite(*value) && *value >= 0 ? *value : fallback;
}

void tick() {
    const auto e = engines();
    const double minutes = idleMinutes(platform::Defaults::standard());
    const double idle = secondsSinceDictation();
    // Read once, so that every decision in this tick sees the same recording state.
    const bool recording = e->recording();
    if (e->sherpaLoaded() && shouldRelease(recording, true, idle, minutes)) {
        e->releaseSherpa();
    }
    if (e->sidecarRunning() && shouldRelease(recording, true, idle, minutes)) {
        e->releaseSidecar();
    }
    // The correction server is judged by the other-work clock: dictating does not keep it loaded,
    // and its own work does not keep the recognisers loaded.
    if (e->correctorRunning() && shouldRelease(recording, true, secondsSinceOtherWork(), minutes)) {
        e->releaseCorrector();
    }
    e->shaderWarmup(recording, e->liveTypingPossible() || e->finalRoute() == Destination::bridge);
}

// Parakeet for the in-process route: preloaded from its folder when its files are all there.
void preloadSherpa(const std::shared_ptr<const Engines>& e, const ModelChoice& model) {
    // The folder lookup runs in the background along with the load, so the key press waits for
    // neither. The captured pointer keeps the callbacks alive until the block has run.
    platform::DispatchQueue::global(platform::QualityOfService::userInitiated).async([e, model] {
        if (auto folder = e->sherpaModelFolder(model)) {
            e->preloadSherpa(*folder);
        } else {
            Log::write(
                "Key-down preload warmed nothing: the route is the in-process ONNX copy and its weights "
                "are not on this machine");
        }
    });
}

} // namespace

ArenaRecycle ArenaRecycle::decide(double longest, double arenaSeconds, double idle, double quiet) {
    // Written as negated comparisons so that a NaN also ends in leaving the arena alone. An arena
    // setting of 0 turns rebuilding off.
    if (!(arenaSeconds > 0) || !std::isfinite(longest) || !(longest > arenaSeconds)) {
        return {Kind::leave};
    }
    if (std::isfinite(idle) && idle >= quiet) {
        return {Kind::rebuild};
    }
    // With a quiet time of 2 s, an idle time of 0.5 s waits 1.5 s more. At 1.95 s the remaining
    // 0.05 s is raised to the 0.1 s minimum, which keeps the checks from spinning. A negative idle
    // time waits the full quiet time.
    const double left = idle < 0 ? quiet : quiet - idle;
    return {Kind::wait, std::max(left, shortestArenaWait)};
}

void useEngines(Engines engines) {
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.engines = std::make_shared<const Engines>(std::move(engines));
}

void touchDictation() {
    stamp(&State::dictationClock);
}

void touchOtherWork() {
    stamp(&State::otherWorkClock);
}

double secondsSinceDictation() {
    return since(&State::dictationClock);
}

double secondsSinceOtherWork() {
    return since(&State::otherWorkClock);
}

double idleMinutes(const platform::Defaults& defaults) {
    return setting(defaults, idleMinutesKey, defaultIdleMinutes);
}

double arenaSeconds(const platform::Defaults& defaults) {
    return setting(defaults, arenaSecondsKey, defaultArenaSeconds);
}

// With 3 minutes set, release starts at exactly 180 s. A setting of 0 never releases, and neither
// does a running recording, however long the clock has stood.
bool shouldRelease(bool recording, bool engineLoaded, double idleSeconds, double idleMinutes) {
    return engineLoaded && !recording && idleMinutes > 0 && std::isfinite(idleSeconds) &&
           idleSeconds >= idleMinutes * 60;
}

void arm() {
    auto& s = state();
    // The stored timer marks the process as armed, so a repeated call neither adds a second timer
    // nor resets the clock.
    if (s.timer) {
        return;
    }
    // Starts the idle period now, so an engine loaded at launch is not measured from an older or
    // missing stamp.
    touchDictation();
    s.timer = platform::RunLoop::main().scheduleTimer(tickInterval, true, [](platform::Timer&) { tick(); });
    s.timer->setTolerance(tickTolerance);
    const double minutes = idleMinutes(platform::Defaults::standard());
    if (minutes > 0) {
        Log::write("engine idle release armed: Parakeet is freed after " +
                   std::to_string(static_cast<std::int64_t>(minutes)) + " min without a dictation");
    } else {
        Log::write("engine idle release is off (" + std::string(idleMinutesKey) +
                   " = 0): Parakeet stays resident");
    }
}

bool prepareForDictation() {
    const auto e = engines();
    const auto model = e->selectedModel();
    if (!model) {
        // False means that nothing was started: no model is selected, or the needed engine does
        // not have to be brought up.
        return false;
    }
    if (model->engine == ASREngine::sherpa) {
        if (e->finalRoute() == Destination::bridge) {
            if (e->workerReady()) {
                return false;
            }
            // Queued on the main queue, so the launch happens after this call has returned; true
            // says it was requested, not that the worker is ready.
            platform::DispatchQueue::main().async([e] { e->launchWorker(); });
            return true;
        }
        if (e->sherpaLoaded()) {
            return false;
        }
        preloadSherpa(e, *model);
        return true;
    }
    // Only a parked sidecar is brought back; in any other state it is left as it is.
    if (!e->sidecarParked()) {
        return false;
    }
    // The call blocks until the sidecar is up, so it must stay off the main thread.
    platform::DispatchQueue::global(platform::QualityOfService::userInitiated).async([e] {
        e->ensureSidecar();
    });
    return true;
}

} // namespace marlet::EngineIdle
