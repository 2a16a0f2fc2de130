#pragma once

#include "common/InterfaceText.hpp"
#include "design/MarletDialog.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// Keep-awake: keeps the Mac from sleeping while idle for a chosen number of hours or until turned
// off, and lets go at a battery floor. In idle-sleep prevention (the default) the app holds power
// assertions while it runs; in the system-daemon mode ("stayAwakeAssumeSupported") a root launch
// daemon holds the system-wide sleep block while a token file exists and ends it by itself at the
// deadline or the floor, also with the lid closed. Main thread.
namespace marlet::StayAwake {

inline constexpr std::string_view lidClosedKey = "stayAwakeLidClosed";
// The one failure that is a whole sentence of its own, said as it stands.
inline constexpr TableText passwordRefused{"stayAwake.failed.password",
                                           "Пароль не принят — сон я не трогала."};
inline constexpr std::string_view keepDisplayKey = "stayAwakeKeepDisplay";
inline constexpr std::string_view menuButtonKey = "stayAwakeMenuButton";
inline constexpr std::string_view hoursKey = "stayAwakeHours";
inline constexpr std::string_view batteryFloorKey = "stayAwakeBatteryFloor";
inline constexpr std::string_view untilKey = "stayAwakeUntil";
inline constexpr std::string_view assumeSupportedKey = "stayAwakeAssumeSupported";
// The modification time of the daemon's last end reason that the launch has reported.
inline constexpr std::string_view reasonSeenKey = "stayAwakeReasonSeen";

inline constexpr std::array<int, 4> hourChoices = {1, 4, 8, 0};
inline constexpr std::array<int, 3> batteryFloorChoices = {10, 20, 30};
inline constexpr double heartbeatFreshness = 30;
inline constexpr double checkInterval = 30;
inline constexpr double lidInterval = 0.5;
inline constexpr double lidCheckDelay = 5;
inline constexpr int armReadings = 15;
inline constexpr int releaseReadings = 12;
inline constexpr std::string_view daemonLabel = "com.marlet.stay-awake";
inline constexpr std::string_view daemonPlistPath = "/Library/LaunchDaemons/com.marlet.stay-awake.plist";
inline constexpr std::string_view pmsetPath = "/usr/bin/pmset";
inline constexpr int daemonPoll = 3;

struct LocalPowerState {
    int percent = 0;
    bool isOnAC = false;
    bool operator==(const LocalPowerState&) const = default;
};

// The stop rule's verdict: end with the reason "deadline" or "battery", or hold.
struct LocalStep {
    std::optional<std::string> endReason;
    bool isHold() const { return !endReason; }
    bool operator==(const LocalStep&) const = default;
};

struct Armed {
    double until = 0; // seconds since 1970, 0 for none
    bool operator==(const Armed&) const = default;
};
struct Failed {
    InterfaceText reason; // one line, read in the interface language in force
    // The same words in that language.
    bool operator==(const Failed& other) const { return reason.resolved() == other.reason.resolved(); }
};
struct Declined {
    bool operator==(const Declined&) const = default;
};
using ArmResult = std::variant<Armed, Failed, Declined>;

enum class Status { unsupported, noLid, armed, orphan, enabledButOff, foreign, needsSetup, off };

using ArmCompletion = std::function<void(ArmResult)>;
// An optional error text.
using Completion = std::function<void(std::optional<std::string>)>;

// Settings.
bool lidClosedEnabled();
void setLidClosedEnabled(bool enabled);
bool keepDisplay();
void setKeepDisplay(bool keep);
bool menuButtonEnabled();
void setMenuButtonEnabled(bool enabled);
int hours();
void setHours(int hours);
int batteryFloor();
void setBatteryFloor(int floor);
double until();
void setUntil(double until);
bool assumeSupported();

// Files. The token lives in the person's state folder; the daemon's heartbeat and its end reason
// in a folder of its own that only root may write.
std::filesystem::path stateDirectory();
std::filesystem::path tokenPath();
std::filesystem::path daemonDirectory();
std::filesystem::path beatPath();
std::filesystem::path reasonPath();

// Facts read from the system; unknown facts count as off.
std::optional<bool> rootDomainFlag(std::string_view name);
std::optional<bool> sleepDisabled();
std::optional<bool> lidCausesSleep();
std::optional<bool> clamshellClosed();
bool hasLid();
std::optional<LocalPowerState> localPowerState();
bool tokenExists();
bool daemonInstalled();
bool daemonAlive();
bool isOrphan();
bool hasSystemAssertion();
bool hasDisplayAssertion();

// Status and texts.
bool isHolding();
Status status();
std::string statusText();
std::string shortStatusText();
// The reason as the settings and the quick panel show it: a sentence that says sleep was left alone.
InterfaceText failureText(const InterfaceText& reason);
LocalStep localStep(int floor, const std::optional<LocalPowerState>& power, double now, double deadline);
LocalStep currentLocalStep();

// Operations. The caller sets the switch on before `arm`; `disarm` and `holdSystemAwake` leave it.
void arm(ArmCompletion completion);
void disarm();
// True when an orphaned system block was found (the launch then asks the person).
bool restoreAtLaunch();
bool holdSystemAwake(bool on);
void startMonitoring();
void stopMonitoring();
// The termination's one line: a hold stays in place.
void logAtExit();

// The root daemon.
std::string shellQuote(std::string_view text);
std::string xmlEscape(std::string_view text);
std::string appleScriptEscape(std::string_view command);
std::string daemonScript(const std::filesystem::path& stateDirectory,
                         const std::filesystem::path& daemonDirectory, std::string_view pmset, unsigned owner,
                         int poll);
std::string daemonPlist(std::string_view script);
std::string installCommand();
std::string uninstallCommand();
inline constexpr std::string_view releaseCommand = "/usr/bin/pmset -a disablesleep 0";
bool writeToken(int floor, double deadline);
void runAsAdministrator(const std::string& command, Completion completion);
InterfaceText installFailureText(std::string_view error);
void releaseManually(Completion completion);
void uninstall(Completion completion);
std::optional<std::string> takeLastEndReason();
MarletDialogSpecification orphanDialog();
std::string statusReport();
std::string heartbeatText();

} // namespace marlet::StayAwake
