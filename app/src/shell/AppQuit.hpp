#pragma once

#include "design/MarletDialog.hpp"
#include "platform/audio/FourCharCode.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Quitting: the question before an ordinary quit, and the quits that pass without it (a service
// reason, logout, restart and shutdown, a question the person suppressed). Main thread.
namespace marlet::AppQuit {

enum class Path { ask, suppressed, silentService, systemShutdown };

inline constexpr std::string_view suppressionKey = "marlet.quitConfirmationSuppressed.v1";
// Log out, really log out, restart, show restart dialog, shut down, show shutdown dialog.
inline constexpr std::array<std::uint32_t, 6> systemQuitReasons = {
    platform::fourCharCode("logo"), platform::fourCharCode("rlgo"), platform::fourCharCode("rest"),
    platform::fourCharCode("rrst"), platform::fourCharCode("shut"), platform::fourCharCode("rsdn")};

// What the terminate request reads and does; a test gives its own.
struct Effects {
    std::function<std::optional<std::uint32_t>()> currentQuitReason;
    std::function<bool()> isBusy;
    std::function<bool()> autostartEnabled;
    std::function<void()> closeQuickPanel;
    std::function<void(const MarletDialogSpecification&, MarletDialog::SuppressionHandler,
                       MarletDialog::AnswerHandler)>
        present;
    // Asks the application to terminate again.
    std::function<void()> terminate;

    static Effects live();
};

// Quits without the question for a service reason (service modes, duplicate launch, relaunch).
void serviceExit(std::string_view reason);
// The same when the process failed at what it was started for: it then ends with exit status 1.
void failedServiceExit(std::string_view reason);
// What the process returns: 1 after a failed service exit, else 0.
int exitStatus();
// The same without terminating: the updater's own terminate request follows.
void markServiceExit(std::string_view reason);
// A failed service exit that waits for the person's quit: a launch stopped with its notice.
void markFailedServiceExit(std::string_view reason);
bool isServiceExit();

// The answer to the application's terminate request: true to terminate now, false to cancel (the
// question is then shown and a confirmed answer terminates again).
bool shouldTerminate(const Effects& effects = Effects::live());
Path path(bool serviceExit, std::optional<std::uint32_t> quitReason, bool suppressed, bool busy);

// A dictation or command recording, the recorder or a meeting capture runs.
bool isBusy();
std::optional<std::uint32_t> currentQuitReason();
std::string appDisplayName();
MarletDialogSpecification confirmationDialog(bool autostartEnabled);

} // namespace marlet::AppQuit
