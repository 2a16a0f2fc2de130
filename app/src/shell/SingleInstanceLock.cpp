/*
 * Takes an exclusive flock on a file and records the holder in it as two text lines, "pid=" and
 * "bundle=". acquire() validates the identifier, prepares the folder, opens the file and tries the
 * lock without waiting. The winner writes its owner and keeps the descriptor in the returned
 * instance; a loser polls the file through readOwner() and parseOwner() for the holder's name.
 * Lock and text are independent: the lock decides who runs, the text only tells who it is.
 */
#include "shell/SingleInstanceLock.hpp"

#include "platform/foundation/Files.hpp"
#include "platform/foundation/OwnFile.hpp"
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

// The whole text must be a number of at least 2 that fits 32 bits: "431" passes, while "431a",
// "1", "-5" and an empty text give none.
std::optional<std::int32_t> processIDOf(std::string_view text) {
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < 2) {
        return std::nullopt;
    }
    return value;
}

} // namespace

SingleInstanceLock::SingleInstanceLock(Owner owner, std::filesystem::path url, int fileDescriptor,
                                       std::optional<int> ownerNotWritten)
    : owner_(std::move(owner)), url_(std::move(url)), fileDescriptor_(fileDescriptor),
      ownerNotWritten_(ownerNotWritten) {}

// Does nothing and returns true when the owner is already in. After another failed write the first
// errno is kept.
bool SingleInstanceLock::rewriteOwner() {
    if (ownerNotWritten_ && writeOwner(fileDescriptor_, owner_.processID, owner_.bundleIdentifier)) {
        ownerNotWritten_.reset();
    }
    return !ownerNotWritten_;
}

// Closing gives up the lock but leaves the file and its text, so an owner found in the file does
// not by itself prove that a copy runs.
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

// Needs both lines, in either order. Unknown or invalid lines are skipped, and the last valid one
// of a kind wins: "pid=50", "pid=x", "bundle=a.b" gives pid 50 and "a.b".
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
        // Pausing first gives a holder that has just taken the lock time to write its owner. All
        // 40 rounds together wait about 0.2 s.
        pause(readPause);
        // Enough for the longest owner text: 15 bytes for the pid line and 263 for the bundle line
        // make 278.
        char buffer[512];
        ssize_t count = ::pread(fd, buffer, sizeof buffer, 0);
        if (count < 0) {
            // An interrupted read uses up one attempt; another read error ends the search at once.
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
    // Emptying first keeps the tail of a longer, older owner from surviving behind a shorter one.
    // Truncation does not move the offset, so it is set back to 0 for a rewrite through the same
    // descriptor.
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        return false;
    }
    // Whole or not at all: a second copy reads no owner rather than a torn one.
    if (const int code = platform::OwnFile::writeWholeDescriptor(fd, text.data(), text.size()); code != 0) {
        // Callers take the reason from errno, as with the two calls above, so the returned code is
        // put there.
        errno = code;
        return false;
    }
    return true;
}

SingleInstanceLock::Acquisition SingleInstanceLock::acquire(const std::filesystem::path& url,
                                                            std::int32_t processID,
                                                            std::string_view bundleIdentifier,
                                                            const Pause& pause,
                                                            const std::function<void()>& opened) {
    // Refused before anything is created: parseOwner() would reject such an identifier, so a
    // second copy could not read it.
    if (!isValidBundleIdentifier(bundleIdentifier)) {
        return Unavailable{EINVAL};
    }
    if (auto made = platform::Files::createPrivateFolder(url.parent_path()); !made) {
        // A failure without an errno is reported as EIO, so that `error` is not 0.
        return Unavailable{made.error().code != 0 ? made.error().code : EIO};
    }
    // Checked before a byte of it changes; read too, for the owner a second copy names.
    constexpr platform::OwnFile::Mode lockFile{true, platform::OwnFile::Existing::keep, false, true};
    auto file = platform::OwnFile::open(url, lockFile, platform::Files::privateFileMode);
    if (!file) {
        const auto& error = file.error();
        return Unavailable{error.code != 0 ? error.code : EPERM, error.standing};
    }
    if (opened) {
        opened();
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK, the only errno that means another
    // copy; others are real failures.
    if (::flock(file->get(), LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        if (error != EWOULDBLOCK) {
            return Unavailable{error};
        }
        return Contended{readOwner(file->get(), pause)};
    }
    std::optional<int> notWritten;
    if (!writeOwner(file->get(), processID, bundleIdentifier)) {
        notWritten = errno;
    }
    Owner owner{processID, std::string(bundleIdentifier)};
    // release() passes the descriptor on to the instance; if `file` still owned it, returning
    // would close it and drop the lock.
    return std::unique_ptr<SingleInstanceLock>(
        new SingleInstanceLock(std::move(owner), url, file->release(), notWritten));
}

} // namespace marlet
