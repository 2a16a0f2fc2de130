#include "platform/foundation/SystemPrograms.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"

#include <pwd.h>
#include <unistd.h>

namespace marlet::platform::SystemPrograms {
namespace {

std::optional<std::string> accountShell() {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_shell) {
        return std::string(found->pw_shell);
    }
    return std::nullopt;
}

bool isShell(const std::optional<std::string>& path) {
    return path && std::filesystem::path(*path).is_absolute() && Files::isExecutableFile(*path);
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

std::filesystem::path loginShell() {
    return loginShell(Environment::current().value("SHELL"), accountShell());
}

std::filesystem::path loginShell(const std::optional<std::string>& environment,
                                 const std::optional<std::string>& account) {
    for (const auto* candidate : {&environment, &account}) {
        if (isShell(*candidate)) {
            return **candidate;
        }
    }
    return std::string(standardShell);
}

} // namespace marlet::platform::SystemPrograms
