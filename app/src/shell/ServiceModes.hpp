#pragma once

#include <string>
#include <vector>

namespace marlet::ServiceModes {

// Whether the arguments ask only for a report, an install or an uninstall, which runs without
// the single-instance lock.
bool skipsLock(const std::vector<std::string>& arguments);
// Whether they name one of the meeting commands, which always take the lock.
bool isMeetingCommand(const std::vector<std::string>& arguments);
// Runs the first one-shot mode that applies and ends the process through the service exit; false
// when none applies and the ordinary launch goes on.
bool runFirstApplicable(const std::vector<std::string>& arguments);

} // namespace marlet::ServiceModes
