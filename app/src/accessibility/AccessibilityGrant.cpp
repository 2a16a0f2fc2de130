#include "accessibility/AccessibilityGrant.hpp"

#include "common/LocalTime.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <mutex>
#include <ranges>

namespace marlet {
namespace {

// The trust state shared by all threads, outside the tracker.
struct TrustGate {
    std::mutex lock;
    std::optional<bool> lastTrusted;
    double askedAt = 0;
    AccessibilityGrant::TrustGateHooks hooks{
        [] { return platform::Desktop::current().accessibility().isProcessTrusted(); },
        [] { return platform::Clock::active().uptime(); }};
};

TrustGate& trustGate() {
    return platform::Platform::current().shared<TrustGate>();
}

std::string joinedNames(const std::vector<AccessibilityGrant::App>& apps, bool descriptions) {
    return platform::Text::joined(
        apps | std::views::transform([descriptions](const AccessibilityGrant::App& app) {
            return descriptions ? app.description() : app.name;
        }),
        ", ");
}

bool stillRunning(const AccessibilityGrant::App& app, const std::vector<AccessibilityGrant::App>& running) {
    return std::ranges::any_of(running, [&](const auto& other) { return app.isSameLaunch(other); });
}

} // namespace

std::string AccessibilityGrant::App::description() const {
    return name + " pid=" + std::to_string(pid) +
           " started=" + (started ? LocalTime::format(*started, "%d.%m %H:%M:%S") : "unknown");
}

AccessibilityGrant::AccessibilityGrant() : AccessibilityGrant(Effects::live()) {}

AccessibilityGrant::AccessibilityGrant(Effects effects)
    : effects_(std::move(effects)), processStarted_(effects_.wallClock()) {}

AccessibilityGrant& AccessibilityGrant::shared() {
    return platform::Platform::current().shared<AccessibilityGrant>();
}

std::string AccessibilityGrant::logDate(std::optional<platform::Date> date) const {
    return date ? LocalTime::format(*date, "%d.%m %H:%M:%S") : "not-in-this-process";
}

std::string AccessibilityGrant::recheckStatus() const {
    return effects_.recheckPostEnabled() ? AXRecheckBudget::overBudget()
                                         : "switched off (" + std::string(recheckPostKey) + ")";
}

bool AccessibilityGrant::postRecheckIfAllowed() {
    if (!effects_.recheckPostEnabled() || !budget_.allow(effects_.uptime())) {
        return false;
    }
    effects_.postRecheck();
    return true;
}

void AccessibilityGrant::refresh(bool trusted) {
    double now = effects_.uptime();
    {
        TrustGate& gate = trustGate();
        std::lock_guard lock(gate.lock);
        gate.lastTrusted = trusted;
        gate.askedAt = now;
    }
    if (!history_.observe(trusted)) {
        return;
    }
    grantObservedAt_ = effects_.wallClock();
    std::string note = postRecheckIfAllowed() ? "asking every application to check this process again"
                                              : "the re-check request is " + recheckStatus();
    effects_.log("accessibility: granted while Marlet was running (process started " +
                 logDate(processStarted_) + "); " + note);
    effects_.schedule(probeDelay, [weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->startRound();
        }
    });
}

bool AccessibilityGrant::isTrustedCached() {
    TrustGate& gate = trustGate();
    std::function<bool()> check;
    std::function<double()> clock;
    {
        std::lock_guard lock(gate.lock);
        if (gate.lastTrusted.value_or(true)) {
            return true;
        }
        check = gate.hooks.trusted;
        clock = gate.hooks.clock;
        if (clock() - gate.askedAt < trustReaskInterval) {
            return false;
        }
    }
    bool answer = check();
    std::lock_guard lock(gate.lock);
    gate.lastTrusted = answer;
    gate.askedAt = clock();
    return answer;
}

void AccessibilityGrant::setTrustGateHooks(TrustGateHooks hooks) {
    TrustGate& gate = trustGate();
    std::lock_guard lock(gate.lock);
    gate.hooks = std::move(hooks);
}

bool AccessibilityGrant::isAPIDisabled(std::int32_t first, std::int32_t second) {
    return first == apiDisabled || second == apiDisabled;
}

std::vector<AccessibilityGrant::App> AccessibilityGrant::orderedRunningApplications() const {
    std::vector<App> apps = effects_.runningApplications();
    std::ranges::stable_sort(apps, {}, [](const App& app) { return static_cast<int>(app.kind); });
    return apps;
}

void AccessibilityGrant::startRound() {
    if (history_.last != true || !effects_.trusted()) {
        return;
    }
    if (answeredDuringRound_) {
        roundWanted_ = true;
        return;
    }
    probe(orderedRunningApplications());
}

void AccessibilityGrant::probe(std::vector<App> ordered) {
    answeredDuringRound_.emplace();
    effects_.probe(ordered, [weak = weak_from_this(), ordered](ProbeRound round) {
        if (auto self = weak.lock()) {
            self->roundFinished(ordered, round);
        }
    });
}

AccessibilityGrant::ProbeRound
AccessibilityGrant::runProbeRound(const std::vector<App>& apps, const std::function<double()>& clock,
                                  const std::function<bool()>& trusted,
                                  const std::function<std::int32_t(const App&)>& probeOne) {
    ProbeRound round;
    double start = clock();
    for (const App& app : apps) {
        double window = app.kind == App::Kind::accessory ? accessoryWindow : otherWindow;
        if (round.cut || clock() >= start + window) {
            round.skipped.insert(app.pid);
        } else if (!trusted()) {
            round.skipped.insert(app.pid);
            round.cut = true;
        } else if (std::int32_t code = probeOne(app); code != cannotComplete) {
            round.answers[app.pid] = code;
        }
    }
    round.seconds = clock() - start;
    return round;
}

void AccessibilityGrant::roundFinished(const std::vector<App>& apps, const ProbeRound& round) {
    std::set<std::int32_t> answered = answeredDuringRound_.value_or(std::set<std::int32_t>{});
    answeredDuringRound_.reset();
    std::vector<App> asked;
    std::ranges::copy_if(apps, std::back_inserter(asked),
                         [&](const App& app) { return !round.skipped.contains(app.pid); });
    auto ms = static_cast<std::int64_t>(round.seconds * 1000);
    if (round.cut || history_.last != true || !effects_.trusted()) {
        effects_.log("accessibility grant probe: no verdict - Accessibility was switched off again"
                     " while the round ran; asked=" +
                     std::to_string(asked.size()) + " skipped=" + std::to_string(round.skipped.size()) +
                     " ms=" + std::to_string(ms));
    } else {
        std::vector<App> running = effects_.runningApplications();
        std::vector<App> refusing;
        std::size_t unanswered = 0;
        for (const App& app : asked) {
            auto answer = round.answers.find(app.pid);
            unanswered += answer == round.answers.end() ? 1 : 0;
            if (answer != round.answers.end() && answer->second == apiDisabled &&
                !answered.contains(app.pid) && stillRunning(app, running)) {
                refusing.push_back(app);
            }
        }
        refusing_ = refusing;
        auto isRegular = [](const App& app) { return app.kind != App::Kind::accessory; };
        auto regular = std::ranges::count_if(apps, isRegular);
        auto regularAsked = std::ranges::count_if(asked, isRegular);
        std::string line = "accessibility grant probe: asked=" + std::to_string(asked.size()) +
                           " refused=" + std::to_string(refusing_.size()) +
                           " unanswered=" + std::to_string(unanswered) +
                           " skipped=" + std::to_string(round.skipped.size()) + " ms=" + std::to_string(ms) +
                           " regular=" + std::to_string(regularAsked) + "/" + std::to_string(regular);
        if (!refusing_.empty()) {
            line +=
                "; still refusing (AX " + std::to_string(apiDisabled) + "): " + joinedNames(refusing_, true);
        }
        effects_.log(line);
        if (!refusing_.empty()) {
            relaunchPending_ = true;
            relaunchIfGranted("grant-probe");
        }
    }
    if (roundWanted_) {
        roundWanted_ = false;
        if (history_.last == true && effects_.trusted()) {
            probe(orderedRunningApplications());
        }
    }
}

std::string_view AccessibilityGrant::refused(const App& app, std::string_view targetRequest) {
    if (!effects_.trusted()) {
        return noWindowProof;
    }
    double launch = app.started ? app.started->unix() : 0;
    auto previous = reported_.find(app.pid);
    bool alreadyReported = previous != reported_.end() && previous->second == launch;
    reported_[app.pid] = launch;
    std::string context = " trusted=true grantObserved=" + logDate(grantObservedAt_) +
                          " marletStarted=" + logDate(processStarted_);
    if (grantObservedAt_) {
        if (alreadyReported) {
            return refusedReason;
        }
        bool posted = postRecheckIfAllowed();
        std::string action = posted
                                 ? "asked it to check again, one more lookup attempt"
                                 : "the re-check request is " + recheckStatus() + ", lookup retries skipped";
        effects_.log("AX refused after grant: " + app.description() + context +
                     " - this application remembers the process as refused; " + action +
                     " targetRequest=" + std::string(targetRequest));
        return posted ? recheckRequested : refusedReason;
    }
    if (!alreadyReported) {
        effects_.log("AX refused while trusted: " + app.description() + context +
                     " - no grant was seen in this process, so nothing is asked to check again;"
                     " lookup retries kept targetRequest=" +
                     std::string(targetRequest));
    }
    return noWindowProof;
}

void AccessibilityGrant::accepted(std::int32_t pid) {
    if (answeredDuringRound_) {
        answeredDuringRound_->insert(pid);
    }
    if (reported_.erase(pid) > 0) {
        effects_.log("AX accepted again: pid=" + std::to_string(pid) + " answers this process");
    }
    if (std::erase_if(refusing_, [pid](const App& app) { return app.pid == pid; }) > 0) {
        dropWaitingRelaunch("pid=" + std::to_string(pid) + " answers this process now");
    }
}

void AccessibilityGrant::relaunchIfGranted(std::string_view trigger) {
    if (!relaunchPending_) {
        return;
    }
    using Kind = AccessibilityRelaunchPolicy::Decision::Kind;
    auto decision = AccessibilityRelaunchPolicy::decide(effects_.situation());
    switch (decision.kind) {
    case Kind::never:
        relaunchPending_ = false;
        effects_.log("accessibility grant: no restart (" + decision.reason +
                     "); live typing stays off in the refusing applications until Marlet is restarted");
        if (decision.reason == "switched-off") {
            effects_.log(
                "accessibility grant: the restart is off by default; to let Marlet restart itself once "
                "after a grant: defaults write com.marlet " +
                std::string(AccessibilityRelaunchPolicy::restartKey) + " -bool true");
        }
        return;
    case Kind::relaunch:
        relaunchPending_ = false;
        effects_.log("accessibility grant: restarting once so that " + joinedNames(refusing_, false) +
                     " accept this process (trigger=" + std::string(trigger) +
                     "); nothing is being recorded or delivered");
        effects_.relaunch([log = effects_.log](bool cameUp) {
            if (!cameUp) {
                log("accessibility grant: the restart could not be started; live typing stays off in the "
                    "refusing applications until Marlet is restarted");
            }
        });
        return;
    case Kind::wait:
        if (decision.reason == lastWaitReason_) {
            return;
        }
        lastWaitReason_ = decision.reason;
        effects_.log("accessibility grant: restart waits (" + decision.reason +
                     "); it is considered again when the tour closes, not on its own");
        return;
    }
}

void AccessibilityGrant::tourFinished() {
    if (relaunchPending_) {
        std::vector<App> running = effects_.runningApplications();
        std::erase_if(refusing_, [&](const App& app) { return !stillRunning(app, running); });
        dropWaitingRelaunch("the refusing application has quit");
    }
    relaunchIfGranted("tour-finished");
}

void AccessibilityGrant::dropWaitingRelaunch(std::string_view reason) {
    if (!relaunchPending_ || !refusing_.empty()) {
        return;
    }
    relaunchPending_ = false;
    effects_.log("accessibility grant: the waiting restart is dropped (" + std::string(reason) + ")");
}

} // namespace marlet
