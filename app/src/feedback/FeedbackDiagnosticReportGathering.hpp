#pragma once

#include "feedback/FeedbackDiagnosticReport.hpp"
#include "feedback/FeedbackLogSanitizer.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What the diagnostic report says about the app and the Mac. The settings and states of the areas
// above feedback come as plain values from a reader the shell installs; the rest is read here from
// the platform, the crash diagnostics and the health log. Nothing is changed.
namespace marlet::FeedbackDiagnosticReport {

struct Shortcut {
    std::uint32_t keyCode = 0;
    std::uint64_t modifiers = 0;
    bool isModifierOnly = false;
};

// The owners' settings and states, each absent when there is no reader (then written "-").
struct Readings {
    std::optional<std::string> uiLanguage;
    std::optional<bool> tapInstalled;
    std::optional<bool> tapListening;
    struct TapFuse {
        bool longRest = false;
        bool tapOffWindow = false;      // the tap is off for a while
        bool typingPauseWindow = false; // the typing layers pause
    };
    std::optional<TapFuse> tapFuse;

    std::optional<std::string> dictationMode;
    std::optional<std::string> engine;
    std::optional<std::string> finalRoute;
    std::optional<std::string> model;
    std::optional<std::string> language;
    std::optional<bool> nativePilot;
    std::optional<bool> liveTyping;
    std::optional<bool> noLeadingCapital;
    std::optional<bool> noFinalPeriod;
    std::optional<bool> audioDucking;
    std::optional<bool> history;

    std::optional<std::string> menuStyle;
    std::optional<bool> layoutFix;
    std::optional<bool> polish;
    std::optional<bool> quickActions;
    std::optional<bool> cloudReplies;
    std::optional<bool> autoInsert;
    std::optional<bool> meetings;
    std::optional<bool> meetingPolish;
    std::optional<bool> meetingNotesCloud;
    std::optional<bool> clipboard;
    std::optional<bool> cursorOrb;
    std::optional<bool> stats;

    // The outer absence is "not read"; an unset shortcut reads "off".
    std::optional<std::optional<Shortcut>> dictationHotkey;
    std::optional<std::optional<Shortcut>> commandHotkey;
    std::optional<std::optional<Shortcut>> polishHotkey;

    // The transport code of the dictation microphone; the inner absence is "no microphone".
    std::optional<std::optional<std::uint32_t>> dictationMicTransport;
    std::optional<bool> dictationMicPinned;

    std::optional<std::filesystem::path> meetingsRoot;
};

using ReadingsReader = std::function<Readings()>;
// The shell's reader, for the current platform; none takes the reader away.
void setReadingsReader(ReadingsReader reader);
Readings readings();

struct KeyboardInputSource {
    std::string id;
    std::optional<std::string> localizedName;
};

// On the main thread.
State gather();
State gather(const Readings& values);
std::set<std::string> keptQuoteNames();
std::vector<KeyboardInputSource> keyboardInputSources();
// Any thread: only the audio objects are read.
std::vector<FeedbackLogSanitizer::AudioDevice> audioDevices();
std::string transportName(std::optional<std::uint32_t> code);
// Whole seconds since the process started, on the runtime clock; `started` is the start on that
// clock's uptime scale, none when it cannot be told.
std::optional<double> processStartUptime();
std::optional<std::int64_t> processUptime(std::optional<double> started = processStartUptime());
std::string formatUptime(std::int64_t seconds);
std::string describeShortcut(const std::optional<Shortcut>& shortcut);
std::string deviceTypeSummary(const std::vector<std::string>& types);
std::vector<Field> healthFields(std::string_view line);
std::optional<Field> healthField(std::string_view token);

} // namespace marlet::FeedbackDiagnosticReport
