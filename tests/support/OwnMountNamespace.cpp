/*
 * Moves the calling process into a private mount namespace with unshare, and bind-mounts a folder
 * onto itself only once that has succeeded.
 */
#include "tests/support/OwnMountNamespace.hpp"

#include <fstream>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace marlet::testing {
namespace {

bool writeProcFile(const char* path, const std::string& text) {
    std::ofstream file(path);
    file << text;
    return static_cast<bool>(file.flush());
}

} // namespace

bool ownMountNamespace() {
    if (::unshare(CLONE_NEWNS) != 0) {
        // Both ids are read before the unshare, since a new user namespace without maps reports
        // the overflow id instead.
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        // An unprivileged process may write gid_map only after setgroups is denied. Each map keeps
        // a single id as it was: uid 1000 gives "1000 1000 1".
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
            !writeProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
            return false;
        }
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool mountInPlace(const std::filesystem::path& folder) {
    return ownMountNamespace() && ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

} // namespace marlet::testing
