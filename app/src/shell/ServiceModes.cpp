#include "shell/ServiceModes.hpp"

#include "layout/LayoutReadiness.hpp"
#include "screenreply/ScreenContextProbe.hpp"
#include "shell/AppQuit.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace marlet::ServiceModes {
namespace {

constexpr std::string_view lockFreeModes[] = {"--meeting-preflight",    "--layout-preflight",
                                              "--meeting-names",        "--stay-awake-status",
                                              "--stay-awake-uninstall", "--migrate-autostart"};
constexpr std::string_view meetingCommands[] = {"--meeting-notes-send", "--meeting-retranscribe",
                                                "--meeting-recover"};
// The order in which the modes are tried after the probe.
constexpr std::string_view modeOrder[] = {
    "--meeting-preflight",  "--layout-preflight",     "--meeting-names",
    "--meeting-notes-send", "--meeting-retranscribe", "--meeting-recover",
    "--stay-awake-status",  "--stay-awake-uninstall", "--migrate-autostart"};

bool has(const std::vector<std::string>& arguments, std::string_view option) {
    return std::ranges::find(arguments, option) != arguments.end();
}

void printLayoutPreflight() {
    std::string report = LayoutReadiness::preflightReport() + "\n";
    std::fwrite(report.data(), 1, report.size(), stdout);
    std::fflush(stdout);
}

// What a mode does before the service exit; a mode without an entry only quits.
constexpr std::pair<std::string_view, void (*)()> modeRuns[] = {{"--layout-preflight", printLayoutPreflight}};

} // namespace

bool skipsLock(const std::vector<std::string>& arguments) {
    if (ScreenContextProbe::requestedCount() > 0) {
        return true;
    }
    return std::ranges::any_of(lockFreeModes, [&](std::string_view mode) { return has(arguments, mode); });
}

bool isMeetingCommand(const std::vector<std::string>& arguments) {
    return std::ranges::any_of(meetingCommands, [&](std::string_view mode) { return has(arguments, mode); });
}

// Least body: the other reports, meeting jobs and keep-awake tools belong to subsystems that are not
// built yet: those modes print nothing and quit with their reason.
bool runFirstApplicable(const std::vector<std::string>& arguments) {
    if (ScreenContextProbe::requestedCount() > 0) {
        ScreenContextProbe::run();
        AppQuit::serviceExit("--screen-context-probe");
        return true;
    }
    for (std::string_view mode : modeOrder) {
        if (has(arguments, mode)) {
            for (auto [name, run] : modeRuns) {
                if (name == mode) {
                    run();
                }
            }
            AppQuit::serviceExit(mode);
            return true;
        }
    }
    return false;
}

} // namespace marlet::ServiceModes
