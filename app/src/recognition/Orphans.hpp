#pragma once

#include "platform/foundation/ProcessTable.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace marlet::Orphans {

using ProcRow = platform::ProcessRow;

inline constexpr std::string_view tableActivity = "health: waiting for /bin/ps (process table snapshot)";

// Runs `/bin/ps -eo pid=,ppid=,rss=,command=` and waits at most `timeout` seconds for its output.
// None when it could not start, its output is not UTF-8, or it did not answer: that run is then kept
// as the hung one, and no new run starts while it lives. On the main thread the wait is labelled.
std::optional<std::string> processTable(double timeout);
std::vector<ProcRow> parse(std::string_view table);
// The pids, in table order, of the app's side processes whose parent is pid 1, other than `ownPid`.
std::vector<pid_t> abandoned(const std::vector<ProcRow>& rows, pid_t ownPid);
// Whether the command line is one of the app's side processes (a whisper server or a correction
// server) by the place of its executable.
bool isSidecar(std::string_view command);
// The executable at the start of a command line: the text before the first " -", cut again before
// the first " /".
std::string_view executablePart(std::string_view command);
// SIGKILL to the row's process, only when it is this user's process running exactly the executable
// its command line names; whether the signal was delivered.
bool killAbandoned(const ProcRow& row);

// Ends side processes left over by launches that died.
void sweep();

} // namespace marlet::Orphans
