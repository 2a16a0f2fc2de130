#pragma once

#include "layout/LayoutFieldGuard.hpp"
#include "layout/LayoutSwitcherRecords.hpp"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

struct AXProbeReading;
class LayoutFrontmostApp;
class LayoutGenerations;
class LayoutTypingState;
class LayoutWordData;

// The probes of the focused field through accessibility while a word is typed: after an edit start
// and when the keys' language and the system's disagree. A field that shows the buffered word in
// another layout becomes the screen truth the next judgement decides by, and a field without a value
// is noted for the field guard, which logs what the corrections would have refused to write. Main
// thread; the reads run on the probe queue.
class LayoutFieldProbes {
public:
    using ScreenTruthVerdict = LayoutSwitcherRecords::ScreenTruthVerdict;

    struct Services {
        // A harness takes the corrections or the live probes: nothing is probed.
        std::function<bool()> harnessAttached;
        // A live flip is under way or just happened, or the keys may still come in the layout before
        // the switcher's own selection: the screen is no truth to adopt then.
        std::function<bool()> liveFlipActive;
        std::function<bool()> graceActive;
    };

    // `accessibilityWarmup` asks an application to build its accessibility tree; given by whoever
    // assembles the switcher.
    LayoutFieldProbes(const LayoutGenerations& generations, const LayoutFrontmostApp& frontmost,
                      const LayoutTypingState& typing, const LayoutWordData& words,
                      const std::function<void(std::int32_t pid)>& accessibilityWarmup, Services services);
    LayoutFieldProbes(const LayoutFieldProbes&) = delete;
    LayoutFieldProbes& operator=(const LayoutFieldProbes&) = delete;

    // The verdict while it is young and of the frontmost application; an old one is let go.
    std::optional<ScreenTruthVerdict> currentScreenTruth();
    // The buffered word as the screen shows it when a verdict holds; the verdict is used up.
    std::string applyScreenTruth(std::string_view buffered);
    // How many judgements decided by the screen.
    std::uint64_t screenTruthUsed() const { return screenTruthUsed_; }
    const std::optional<ScreenTruthVerdict>& screenTruth() const { return screenTruth_; }
    void setScreenTruth(std::optional<ScreenTruthVerdict> verdict) { screenTruth_ = std::move(verdict); }
    // For a harness: a verdict as a probe at `at` in `app` left it.
    void setScreenTruth(ScreenTruthVerdict verdict, double at, std::optional<std::string> app) {
        screenTruth_ = std::move(verdict);
        screenTruthAt_ = at;
        screenTruthApp_ = std::move(app);
    }
    void scheduleFieldProbe(std::string reason, bool onlyWhileEditing, double delay);
    void probeFieldAfterEditStart();
    void probeFieldOnMismatch();

    // Logs, under `tag`, what the field guard would have stopped of the write of `to` over `from`.
    void shadowFieldGuard(std::string_view tag, const std::string& from, const std::string& to) const;
    LayoutFieldGuard& fieldGuard() { return fieldGuard_; }

    // What a probe was sent with: its reason and attempt, and the word state it is checked against.
    struct FieldProbeRequest {
        std::string app;
        std::string reason;
        bool onlyWhileEditing = false;
        int attempt = 1;
        std::int64_t typedGen = 0;
        std::string buffer;
    };
    // What a reading of the field says of the buffered word, `ms` after it was asked for.
    void handleFieldProbeReading(const AXProbeReading& reading, const FieldProbeRequest& request,
                                 std::int64_t ms);
    // For a harness: a probe is under way, and those asked meanwhile are dropped.
    void setProbeInFlight(bool inFlight) { axProbeInFlight_ = inFlight; }

private:
    void fieldProbeAttempt(const std::string& reason, bool onlyWhileEditing, int attempt);
    void adoptScreenTruth(bool match, std::string_view screenWord, std::string_view buffered,
                          const std::string& app);
    static std::string probeLine(const FieldProbeRequest& request, std::string_view detail);

    const LayoutGenerations& generations_;
    const LayoutFrontmostApp& frontmost_;
    const LayoutTypingState& typing_;
    const LayoutWordData& words_;
    const std::function<void(std::int32_t pid)>& accessibilityWarmup_;
    Services services_;
    std::optional<ScreenTruthVerdict> screenTruth_;
    double screenTruthAt_ = 0;
    std::optional<std::string> screenTruthApp_;
    std::uint64_t screenTruthUsed_ = 0;
    bool axProbeInFlight_ = false;
    std::uint64_t axProbeDropped_ = 0;
    std::uint64_t axProbeTimeouts_ = 0;
    std::uint64_t axProbeStale_ = 0;
    double lastScreenProbeAt_ = -std::numeric_limits<double>::infinity();
    LayoutFieldGuard fieldGuard_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace marlet
