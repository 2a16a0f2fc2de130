#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one-shot modes the executable also serves: each does one job, prints its findings and ends
// the process through the service exit, also after a failure, which ends it with a failure status.
namespace marlet::ServiceModes {

inline constexpr double meetingNamesWait = 20;

// One line of a mode's findings.
using Print = std::function<void(std::string_view line)>;
void printToStandardOutput(std::string_view line);

// Whether the arguments ask only for a report, an install or an uninstall, which runs without
// the single-instance lock.
bool skipsLock(const std::vector<std::string>& arguments);
// Whether they name one of the meeting commands, which always take the lock.
bool isMeetingCommand(const std::vector<std::string>& arguments);
// Runs the first one-shot mode that applies and ends the process through the service exit; false
// when none applies and the ordinary launch goes on.
bool runFirstApplicable(const std::vector<std::string>& arguments, const Print& print = printToStandardOutput);

// A folder named on the command line when it is a folder inside the meetings root: resolved, with
// no link or ".." leading out of the root.
std::optional<std::filesystem::path> meetingFolderInsideRoot(const std::string& argument);

} // namespace marlet::ServiceModes
