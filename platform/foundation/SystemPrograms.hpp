#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// "/etc/shells": the system's list of the programs an account may log in with.
std::filesystem::path loginShellsList();
// A list of login shells is a few lines; a larger file is no such list.
inline constexpr std::size_t loginShellsListLimit = 64 << 10;

// The login shells a list in the form of "/etc/shells" names, read as the C library reads its list:
// on each line the path from its first "/" up to a blank or a "#"; a line with no "/", or a "#"
// before it, names none. A list that cannot be read names none.
std::vector<std::string> listedShells(const std::filesystem::path& list);

// The person's login shell: SHELL of the platform's environment, else the user database's entry, each
// when the system's list of login shells names it and it is a program this process may run; the
// standard shell otherwise. A shell the list does not name (nologin, /bin/false, an interpreter) would
// take "-lc" and a command and do something else with them.
std::filesystem::path loginShell();
// The same choice between the two named candidates and the shells a list names.
std::filesystem::path loginShell(const std::optional<std::string>& environment,
                                 const std::optional<std::string>& account, const std::vector<std::string>& listed);

} // namespace SystemPrograms
} // namespace marlet::platform
