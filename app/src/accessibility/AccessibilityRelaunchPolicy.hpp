#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Whether, and when, the app restarts itself after an Accessibility grant that running applications
// do not honour. The decision is a pure function of the app's situation.
class AccessibilityRelaunchPolicy {
public:
    AccessibilityRelaunchPolicy() = delete;

    static constexpr std::string_view restartKey = "accessibilityGrantRestart";
    static constexpr std::string_view relaunchedAtKey = "accessibility.grantRelaunch.at.v1";
    static constexpr double minimumDistance = 600; // seconds between two relaunches

    struct Situation {
        bool runsFromAppBundle = false;
        bool restartEnabled = false;
        std::optional<double> sinceLastRelaunch{}; // seconds
        bool tourActive = false;
        bool capturing = false;
        bool dictationInFlight = false;
        bool meetingRecording = false;
        bool modelWork = false;
        bool updateInProgress = false;

        bool operator==(const Situation&) const = default;
    };

    struct Decision {
        enum class Kind { wait, never, relaunch };

        Kind kind = Kind::relaunch;
        std::string reason; // for wait and never

        static Decision wait(std::string reason) { return {Kind::wait, std::move(reason)}; }
        static Decision never(std::string reason) { return {Kind::never, std::move(reason)}; }
        static Decision relaunch() { return {}; }
        bool operator==(const Decision&) const = default;
    };

    static Decision decide(const Situation& situation);

    // The live operations of the grant tracker; they ask and quit the whole app, so they are defined
    // at the top, in shell/AccessibilityGrantEffects.cpp. The situation is read on the main thread.
    static Situation currentSituation();
    // Stores the relaunch date, starts the new copy and quits once it came up; `told` says whether it
    // did.
    static void relaunch(std::function<void(bool cameUp)> told);
};

} // namespace marlet
