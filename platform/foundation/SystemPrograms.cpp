/*
 * Picks the shell to run for the person and gives the paths of a few system programs, keeping no
 * state here. `loginShell()` gathers the candidates and the listed shells, then hands them to the
 * overload with three parameters, which takes the first candidate that passes `isShell`.
 */
#include "platform/foundation/SystemPrograms.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"

#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace marlet::platform::SystemPrograms {
namespace {

std::optional<std::string> accountShell() {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // The call returns 0 with `found` null when the user has no entry, so both are tested. An
    // entry too long for the buffer is an error and gives none. `pw_shell` points into `buffer`,
    // hence the copy.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_shell) {
        return std::string(found->pw_shell);
    }
    return std::nullopt;
}

bool isShell(const std::optional<std::string>& path, const std::vector<std::string>& listed) {
    // The match is on exact text: "/usr/bin/bash" fails where only "/bin/bash" is listed, even if
    // both name one file.
    return path && std::filesystem::path(*path).is_absolute() && std::ranges::find(listed, *path) != listed.end() &&
           Files::isExecutableFile(*path);
}

} // namespace

std::filesystem::path tar() {
    return Files::systemPath("/usr/bin/tar");
}

std::filesystem::path processStatus() {
    return Files::systemPath("/bin/ps");
}

std::filesystem::path stackSampler() {
    return Files::systemPath("/usr/bin/gdb");
}

std::filesystem::path loginShellsList() {
    return Files::systemPath("/etc/shells");
}

std::vector<std::string> listedShells(const std::filesystem::path& list) {
    const auto text = Files::read(list, loginShellsListLimit);
    if (!text) {
        return {};
    }
    std::vector<std::string> shells;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        // A last line without a newline has `end` equal to the size of `rest`; the bound stops
        // `end + 1` from running past it.
        rest.remove_prefix(std::min(end + 1, rest.size()));
        const std::size_t start = line.find_first_of("#/");
        if (start == std::string_view::npos || line[start] == '#') {
            continue;
        }
        const std::string_view entry = line.substr(start);
        // "  /bin/zsh # default" gives "/bin/zsh"; an entry that runs to the line's end is kept
        // whole.
        shells.emplace_back(entry.substr(0, std::min(entry.find_first_of(" \t\r\v\f#"), entry.size())));
    }
    return shells;
}

std::filesystem::path loginShell() {
    return loginShell(Environment::current().value("SHELL"), accountShell(), listedShells(loginShellsList()));
}

std::filesystem::path loginShell(const std::optional<std::string>& environment,
                                 const std::optional<std::string>& account, const std::vector<std::string>& listed) {
    for (const auto* candidate : {&environment, &account}) {
        if (isShell(*candidate, listed)) {
            return **candidate;
        }
    }
    return std::string(standardShell);
}

} // namespace marlet::platform::SystemPrograms
