#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The retry state of asking one application launch to build its accessibility tree: at most three
// attempts, 2.2 s apart after a retryable failure, until it was accepted or failed for good. An
// application activation rearms the attempts.
struct AXAccessibilityWakePolicy {
    // Which attribute the application answers.
    enum class Backend { manual, chromium };
    // What one attribute write returned.
    enum class Result { accepted, retryableFailure, unsupported, permanentFailure };

    static constexpr int maxAttempts = 3;
    static constexpr double retryDelay = 2.2;

    Backend backend = Backend::manual;
    int attempts = 0;
    bool pending = false;
    bool requested = false;
    bool stopped = false;
    double nextAttempt = 0; // system uptime

    // Chromium exactly when the bundle's principal class is "BrowserCrApplication".
    static Backend fromPrincipalClass(const std::optional<std::string>& principalClass);
    static std::string_view attribute(Backend backend);
    static Result resultFor(std::int32_t axError);

    // Whether an attempt may start now; counts it when it may.
    bool beginAttempt(bool trusted, double now);
    void record(Result result, double now);
    void rearm();
};

} // namespace marlet
