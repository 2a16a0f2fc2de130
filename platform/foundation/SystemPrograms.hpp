#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::platform {

// The programs of the system that the app runs, each the one place its path is named. A system
// program is at the path the system's design gives it, reached through Files::systemPath, so a test
// plays the system under MARLET_SYSTEM_ROOT and no test runs a program of the host's at a fixed path.
namespace SystemPrograms {

// "/usr/bin/tar": lists and unpacks model archives.
std::filesystem::path tar();
// "/bin/ps": the process table.
std::filesystem::path processStatus();
// "/usr/bin/gdb", standing in for the system's stack sampler.
std::filesystem::path stackSampler();
// The shell every system has: what runs a command where no login shell is found.
inline constexpr std::string_view standardShell = "/bin/sh";

// The person's login shell: SHELL of the platform's environment, else the user database's entry,
// each when it names a program this process may run by an absolute path; the standard shell otherwise.
std::filesystem::path loginShell();
// The same choice between the two named candidates.
std::filesystem::path loginShell(const std::optional<std::string>& environment,
                                 const std::optional<std::string>& account);

} // namespace SystemPrograms
} // namespace marlet::platform
