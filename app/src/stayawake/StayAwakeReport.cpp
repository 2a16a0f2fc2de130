// What keep-awake tells outside the settings: the report of "--stay-awake-status" and the line at quit.
#include "common/Log.hpp"
#include "common/StringFormat.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "stayawake/StayAwakeState.hpp"

#include <sys/stat.h>
#include <utility>
#include <vector>

namespace marlet::StayAwake {
namespace {

constexpr std::size_t labelWidth = 31;

std::string row(std::string_view label, const std::string& value) {
    std::string line(label);
    // Pads the label to the value column but never cuts a longer one: "daemon heartbeat:" has 17
    // characters and gets 14 spaces.
    line.resize(std::max(labelWidth, line.size()), ' ');
    return line + value;
}

std::string assertionValue(bool held) {
    return held ? "1 - active" : "0 - inactive";
}

} // namespace

// The age of the beat is now minus the file's modification time in whole seconds, so a file
// touched at 100.9 and read at 103.0 shows "3s ago". Any stat failure, not just a missing file,
// reads as "absent".
std::string heartbeatText() {
    struct stat info {};
    auto beat = platform::Files::systemPath(beatPath());
    if (::stat(beat.c_str(), &info) != 0) {
        return "absent";
    }
    return formatString("%.0fs ago", {detail::now() - static_cast<double>(info.st_mtim.tv_sec)});
}

// Collects the current state without changing it. "(alive)" comes from daemonAlive(), apart from
// the printed age, so an old beat still shows its age but loses the word.
std::string statusReport() {
    std::string heartbeat = heartbeatText() + (daemonAlive() ? " (alive)" : "");
    std::vector<std::string> lines = {
        row("public mode:", assumeSupported() ? "system daemon (experimental)" : "idle-sleep prevention"),
        row("system idle assertion:", assertionValue(hasSystemAssertion())),
        row("display idle assertion:", assertionValue(hasDisplayAssertion())),
        row("SleepDisabled:", sleepDisabled() == true ? "1 - sleep disabled" : "0 - sleep allowed"),
        row("AppleClamshellCausesSleep:", detail::lidWord(lidCausesSleep()) + " (diagnostic only)"),
        row("closed lid:", "standard power + external display setup required"),
        row("AppleClamshellState:", detail::lidWord(clamshellClosed())),
        row("daemon:", daemonInstalled() ? std::string(daemonPlistPath) : "not installed"),
        row("token:", tokenExists() ? tokenPath().string() : "absent"),
        row("daemon heartbeat:", heartbeat),
        row("settings switch:", lidClosedEnabled() ? "on" : "off"),
        row("deadline:", until() > 0 ? detail::clockTime(until()) : "no deadline"),
        row("battery floor:", std::to_string(batteryFloor()) + "%"),
        row("result:", statusText()),
    };
    return platform::Text::joined(lines, "\n");
}

// Just writes the log line and releases nothing itself. In daemon mode the block outlives the app,
// which is why the two endings are worded differently.
void logAtExit() {
    if (!isHolding()) {
        return;
    }
    Log::write(assumeSupported() ? "stay-awake: exiting; experimental lock remains with daemon"
                                 : "stay-awake: exiting; macOS will release the local assertion");
}

} // namespace marlet::StayAwake
