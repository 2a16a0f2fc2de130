/*
 * Makes writes fail for want of room: in a small tmpfs of its own where one can be mounted,
 * otherwise by a file size limit on the whole process.
 */
#include "tests/support/FullDisk.hpp"

#include "tests/support/OwnMountNamespace.hpp"

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace marlet::testing {

FullDisk::FullDisk(const std::filesystem::path& folder) : folder_(folder) {
    std::filesystem::create_directories(folder_);
    volume_ = ownMountNamespace() &&
              ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0700") == 0;
}

void FullDisk::fill() {
    if (!volume_) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The hard limit drops too, so an unprivileged process cannot raise it again.
        rlimit none{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &none);
        return;
    }
    const auto filler = folder_ / ".filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    char block[4096] = {};
    // Halving from 4096 down to 1 uses up the room that a larger block no longer fits.
    for (std::size_t size = sizeof block; size > 0; size /= 2) {
        while (::write(fd, block, size) == static_cast<ssize_t>(size)) {
        }
    }
    ::close(fd);
}

} // namespace marlet::testing
