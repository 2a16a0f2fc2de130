#include "shell/SingleInstanceLock.hpp"

#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <ranges>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace marlet {
namespace {

SingleInstanceLock::Unavailable failing(int fd, int error) {
    if (fd >= 0) {
        ::close(fd);
    }
    return SingleInstanceLock::Unavailable{error};
}

std::optional<std::int32_t> processIDOf(std::string_view text) {
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < 2) {
        return std::nullopt;
    }
    return value;
}

// Checks what was opened before anything is written into it.
int checkOpenedFile(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return errno;
    }
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1) {
        return EPERM;
    }
    if (::fchmod(fd, 0600) != 0) {
        return errno;
    }
    int flags = ::fcntl(fd, F_GETFD);
    if (flags < 0 || ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) != 0) {
        return errno;
    }
    return 0;
}

} // namespace

SingleInstanceLock::SingleInstanceLock(Owner owner, std::filesystem::path url, int fileDescriptor)
    : owner_(std::move(owner)), url_(std::move(url)), fileDescriptor_(fileDescriptor) {}

SingleInstanceLock::~SingleInstanceLock() {
    ::close(fileDescriptor_);
}

std::filesystem::path SingleInstanceLock::defaultURL() {
    return platform::Files::home() / "Library/Application Support/Marlet/Runtime/gui-instance.lock";
}

void SingleInstanceLock::realPause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool SingleInstanceLock::isValidBundleIdentifier(std::string_view identifier) {
    return !identifier.empty() && identifier.size() <= 255 && std::ranges::all_of(identifier, [](char c) {
        return c == '-' || c == '.' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
               (c >= 'a' && c <= 'z');
    });
}

std::optional<SingleInstanceLock::Owner> SingleInstanceLock::parseOwner(std::string_view text) {
    std::optional<std::int32_t> processID;
    std::optional<std::string> bundle;
    for (auto piece : std::views::split(text, '\n')) {
        std::string_view line(piece.begin(), piece.end());
        if (line.starts_with("pid=")) {
            if (auto value = processIDOf(line.substr(4))) {
                processID = value;
            }
        } else if (line.starts_with("bundle=") && isValidBundleIdentifier(line.substr(7))) {
            bundle = std::string(line.substr(7));
        }
    }
    if (!processID || !bundle) {
        return std::nullopt;
    }
    return Owner{*processID, *bundle};
}

std::optional<SingleInstanceLock::Owner> SingleInstanceLock::readOwner(int fd, const Pause& pause) {
    for (int attempt = 0; attempt < readAttempts; ++attempt) {
        pause(readPause);
        char buffer[512];
        ssize_t count = ::pread(fd, buffer, sizeof buffer, 0);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        std::string_view text(buffer, static_cast<std::size_t>(count));
        if (count > 0 && platform::Text::isValidUtf8(text)) {
            if (auto owner = parseOwner(text)) {
                return owner;
            }
        }
    }
    return std::nullopt;
}

bool SingleInstanceLock::writeOwner(int fd, std::int32_t processID, std::string_view bundleIdentifier) {
    std::string text =
        "pid=" + std::to_string(processID) + "\nbundle=" + std::string(bundleIdentifier) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        return false;
    }
    std::string_view rest = text;
    while (!rest.empty()) {
        ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    return rest.empty();
}

SingleInstanceLock::Acquisition SingleInstanceLock::acquire(const std::filesystem::path& url,
                                                            std::int32_t processID,
                                                            std::string_view bundleIdentifier,
                                                            const Pause& pause) {
    if (!isValidBundleIdentifier(bundleIdentifier)) {
        return Unavailable{EINVAL};
    }
    if (auto made = platform::Files::createPrivateFolder(url.parent_path()); !made) {
        return Unavailable{made.error().code != 0 ? made.error().code : EIO};
    }
    // Never through a link: the file is checked before a byte of it is changed.
    int fd = ::open(url.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return Unavailable{errno};
    }
    if (int error = checkOpenedFile(fd); error != 0) {
        return failing(fd, error);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        if (error != EWOULDBLOCK) {
            return failing(fd, error);
        }
        auto owner = readOwner(fd, pause);
        ::close(fd);
        return Contended{owner};
    }
    if (!writeOwner(fd, processID, bundleIdentifier)) {
        return failing(fd, errno != 0 ? errno : EIO);
    }
    Owner owner{processID, std::string(bundleIdentifier)};
    return std::unique_ptr<SingleInstanceLock>(new SingleInstanceLock(std::move(owner), url, fd));
}

} // namespace marlet
