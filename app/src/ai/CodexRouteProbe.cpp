/*
 * Remembers the last useful sign-in state and keeps the route's log line from repeating. `start`
 * runs a probe whose result goes through `record`, which merges it into the shared state and then
 * has the route worked out again. Probe and retry are passed in as functions, with the real ones
 * given by `defaultProbe` and `defaultRetry`.
 */
#include "ai/CodexRouteProbe.hpp"

#include "ai/CodexLogin.hpp"
#include "ai/ScreenCommandRoute.hpp"
#include "common/Log.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <mutex>
#include <string>

namespace marlet::CodexRouteProbe {
namespace {

// `mutex` guards both other fields, which callers on different threads may reach.
struct CodexProbeState {
    std::mutex mutex;
    std::optional<CodexLoginState> cached;
    std::string lastLine;
};

CodexProbeState& probeState() {
    return platform::Platform::current().shared<CodexProbeState>();
}

bool isDefinitive(CodexLoginState state) {
    return state == CodexLoginState::signedOut || state == CodexLoginState::signedInChatGPT ||
           state == CodexLoginState::signedInAPIKey || state == CodexLoginState::unavailable;
}

} // namespace

std::optional<CodexLoginState> cachedState() {
    auto& state = probeState();
    std::lock_guard lock(state.mutex);
    return state.cached;
}

std::optional<CodexLoginState> merge(std::optional<CodexLoginState> old, CodexLoginState state) {
    if (isDefinitive(state)) {
        return state;
    }
    // A passing failure must not wipe out a known answer: `signedOut` followed by `failed` stays
    // `signedOut`. An empty cache takes `failed`, while `checking` and `signingIn` leave whatever
    // was there.
    if (old && isDefinitive(*old)) {
        return old;
    }
    return state == CodexLoginState::failed ? std::optional(state) : old;
}

void record(CodexLoginState state) {
    {
        auto& probe = probeState();
        // The lock ends with this block, before the route is asked for. `cachedState` and
        // `logRoute` take the same non-recursive mutex, so calling them under it would deadlock.
        std::lock_guard lock(probe.mutex);
        probe.cached = merge(probe.cached, state);
    }
    (void)ScreenCommandRouteStore::current();
}

void start(platform::Defaults& defaults, const Probe& probe, const Retry& retry) {
    if (defaults.string(ScreenCommandRouteStore::key)) {
        return;
    }
    // Both functions are captured by copy, because the answer may arrive after `start` has
    // returned.
    probe([probe, retry](CodexLoginState state) {
        record(state);
        if (state != CodexLoginState::failed) {
            return;
        }
        Log::write("cloud route: the Codex sign-in check failed or timed out - one more try in " +
                   std::to_string(static_cast<int>(retryDelay)) + " s");
        // The second result goes straight to `record`, so another failure starts no third try.
        retry([probe] { probe(record); }, retryDelay);
    });
}

void defaultProbe(std::function<void(CodexLoginState)> completion) {
    CodexLogin::checkStatus(probeTimeout, std::move(completion));
}

void defaultRetry(std::function<void()> work, double delay) {
    platform::DispatchQueue::global(platform::QualityOfService::utility).asyncAfter(delay, std::move(work));
}

void logRoute(std::string_view route, std::string_view reason) {
    auto line = "cloud route: " + std::string(route) + " (" + std::string(reason) + ")";
    {
        auto& state = probeState();
        std::lock_guard lock(state.mutex);
        if (state.lastLine == line) {
            return;
        }
        state.lastLine = line;
    }
    Log::write(line);
}

void reset() {
    auto& state = probeState();
    std::lock_guard lock(state.mutex);
    state.cached.reset();
    state.lastLine.clear();
}

} // namespace marlet::CodexRouteProbe
