#pragma once

#include "ai/CodexLoginState.hpp"
#include "platform/foundation/Defaults.hpp"

#include <functional>
#include <optional>
#include <string_view>

namespace marlet::CodexRouteProbe {

inline constexpr double probeTimeout = 3;
inline constexpr double retryDelay = 5;

using Probe = std::function<void(std::function<void(CodexLoginState)>)>;
using Retry = std::function<void(std::function<void()> work, double delay)>;

// The last sign-in state known this run; `checking` and `signingIn` are never kept.
std::optional<CodexLoginState> cachedState();
// Keeps the state by the merge rule and logs the route if its line changed.
void record(CodexLoginState state);
// A definitive state replaces anything; `failed` only fills a cache that holds nothing definitive.
std::optional<CodexLoginState> merge(std::optional<CodexLoginState> old, CodexLoginState state);
// At launch, unless the person chose a route: probes once, and once more after `retryDelay` when
// the first probe failed.
void start(platform::Defaults& defaults, const Probe& probe, const Retry& retry);
void defaultProbe(std::function<void(CodexLoginState)> completion);
void defaultRetry(std::function<void()> work, double delay);
// The route log line, written only when it differs from the last one.
void logRoute(std::string_view route, std::string_view reason);
void reset();

} // namespace marlet::CodexRouteProbe
