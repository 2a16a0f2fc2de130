#pragma once

#include "accessibility/AXRecheckBudget.hpp"
#include "accessibility/AXTrustHistory.hpp"
#include "accessibility/AccessibilityRelaunchPolicy.hpp"
#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Follows whether this process is trusted for Accessibility and handles a grant made while the app
// runs: other applications may keep refusing the process they knew, so after a grant it asks every
// application to check again, probes the running applications, and lists those that still refuse,
// for the relaunch step. It also keeps the cheap trust gate in front of every accessibility call,
// and the per-application verdicts of dictation delivery. Its state belongs to the main thread.
class AccessibilityGrant : public std::enable_shared_from_this<AccessibilityGrant> {
public:
    // One running application.
    struct App {
        enum class Kind { frontmost = 0, regular = 1, accessory = 2 };

        std::int32_t pid = 0;
        std::string name; // its localized name, or "pid <pid>"
        std::optional<platform::Date> started;
        Kind kind = Kind::regular;

        bool operator==(const App&) const = default;
        // "<name> pid=<pid> started=<dd.MM HH:mm:ss|unknown>"
        std::string description() const;
        // The same launch: same process and equal launch dates (both absent counts as equal).
        bool isSameLaunch(const App& other) const { return pid == other.pid && started == other.started; }
    };

    // The result of one probe round.
    struct ProbeRound {
        std::map<std::int32_t, std::int32_t> answers; // accessibility error code per process (0 success)
        std::set<std::int32_t> skipped;               // not asked: out of time or after trust was lost
        bool cut = false;                             // stopped because trust was lost
        double seconds = 0;

        bool operator==(const ProbeRound&) const = default;
    };

    // The operations through which the tracker reaches the system.
    struct Effects {
        std::function<double()> uptime;
        std::function<platform::Date()> wallClock;
        std::function<bool()> trusted;
        std::function<bool()> recheckPostEnabled;
        std::function<void()> postRecheck;
        std::function<std::vector<App>()> runningApplications;
        // Runs a round off the main thread and calls the completion on the main queue.
        std::function<void(std::vector<App>, std::function<void(ProbeRound)>)> probe;
        // Runs the action on the main queue after that many seconds.
        std::function<void(double, std::function<void()>)> schedule;
        std::function<AccessibilityRelaunchPolicy::Situation()> situation;
        // Starts the new copy and tells whether it came up (the app then quits).
        std::function<void(std::function<void(bool cameUp)>)> relaunch;
        std::function<void(std::string_view)> log;

        // The live operations, wired in shell/AccessibilityGrantEffects.cpp.
        static Effects live();
    };

    static constexpr std::string_view recheckPostKey = "accessibilityGrantRecheckPost";
    static constexpr std::string_view recheckNotification = "com.apple.accessibility.api";
    static constexpr std::string_view probeQueueLabel = "com.marlet.accessibility-grant-probe";

    // Reason codes of `refused`.
    static constexpr std::string_view noWindowProof = "no-window-proof";
    static constexpr std::string_view recheckRequested = "accessibility-recheck-requested";
    static constexpr std::string_view refusedReason = "accessibility-refused";

    static constexpr std::int32_t apiDisabled = -25211;
    static constexpr std::int32_t cannotComplete = -25204;
    static constexpr double probeDelay = 0.5;
    static constexpr float probeTimeout = 0.2f;
    static constexpr double accessoryWindow = 2;
    static constexpr double otherWindow = 8;
    static constexpr double trustReaskInterval = 2;

    AccessibilityGrant(); // with the live effects
    explicit AccessibilityGrant(Effects effects);

    static AccessibilityGrant& shared();

    // Takes the current trust state (main thread); a refused-to-granted change starts the grant
    // handling.
    void refresh(bool trusted);

    // Whether accessibility calls may be attempted (any thread): true while trust is unknown or
    // granted; a cached refusal is asked again at most once every 2 s.
    static bool isTrustedCached();
    // The trust gate's system check and clock, replaceable.
    struct TrustGateHooks {
        std::function<bool()> trusted;
        std::function<double()> clock;
    };
    static void setTrustGateHooks(TrustGateHooks hooks);
    static bool isAPIDisabled(std::int32_t first, std::int32_t second);

    // Dictation delivery's verdict on an application that answered "API disabled" although this
    // process is trusted; one of the three reason codes.
    std::string_view refused(const App& app, std::string_view targetRequest);
    // An application answered an accessibility request.
    void accepted(std::int32_t pid);

    // The relaunch step.
    void relaunchIfGranted(std::string_view trigger);
    void tourFinished();
    void dropWaitingRelaunch(std::string_view reason);

    // One probe round over the ordered list, asking each application with `probeOne` until its
    // kind's time window is spent or trust is lost. Runs off the main thread.
    static ProbeRound runProbeRound(const std::vector<App>& apps, const std::function<double()>& clock,
                                    const std::function<bool()>& trusted,
                                    const std::function<std::int32_t(const App&)>& probeOne);

    const std::optional<bool>& lastTrust() const { return history_.last; }
    platform::Date processStarted() const { return processStarted_; }
    const std::vector<App>& refusing() const { return refusing_; }
    bool relaunchPending() const { return relaunchPending_; }
    bool isRoundRunning() const { return answeredDuringRound_.has_value(); }

private:
    void startRound();
    void probe(std::vector<App> ordered);
    void roundFinished(const std::vector<App>& apps, const ProbeRound& round);
    std::vector<App> orderedRunningApplications() const;
    std::string recheckStatus() const;
    bool postRecheckIfAllowed();
    std::string logDate(std::optional<platform::Date> date) const;

    Effects effects_;
    AXTrustHistory history_;
    AXRecheckBudget budget_;
    platform::Date processStarted_;
    std::optional<platform::Date> grantObservedAt_;
    std::vector<App> refusing_;
    bool relaunchPending_ = false;
    std::optional<std::string> lastWaitReason_;
    std::optional<std::set<std::int32_t>> answeredDuringRound_;
    bool roundWanted_ = false;
    std::map<std::int32_t, double> reported_; // pid -> launch time in seconds since 1970 (0 without one)
};

} // namespace marlet
