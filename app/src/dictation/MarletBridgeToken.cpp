/*
 * Reads the bridge token from a file and refuses it with a specific Problem unless every check
 * passes. The file is opened once, and its type, owner and mode are then checked on that open
 * descriptor rather than on the path, so swapping the path afterwards cannot change what was
 * checked. The content is read last, with a size bound, and must have the exact token form.
 */
#include "dictation/MarletBridgeToken.hpp"

#include "platform/foundation/FileDescriptor.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet::MarletBridgeToken {
namespace {

using platform::Text;

// Reads up to one byte beyond the largest file, so a larger one shows.
std::expected<std::string, Problem> readBounded(int fd) {
    std::string bytes(largestFile + 1, '\0');
    std::size_t got = 0;
    // A single read may return fewer bytes than asked, so the loop runs until the end of the file
    // or a full buffer. A file of 4096 bytes passes; one of 4097 fills the buffer and is tooLarge.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::unexpected(Problem::unreadable);
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    if (got > largestFile) {
        return std::unexpected(Problem::tooLarge);
    }
    bytes.resize(got);
    return bytes;
}

// Exactly 64 lower-case hexadecimal digits.
bool isToken(std::string_view text) {
    return text.size() == 64 &&
           std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace

std::expected<std::string, Problem> read(const std::filesystem::path& path) {
    // Not blocking: a pipe put in the file's place must not hold the caller.
    platform::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        // errno has to be looked at before another call can overwrite it. ELOOP is what O_NOFOLLOW
        // gives when the last path component is a link.
        return std::unexpected(errno == ENOENT  ? Problem::missing
                               : errno == ELOOP ? Problem::link
                                                : Problem::unreadable);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return std::unexpected(Problem::unreadable);
    }
    // Opening for reading also succeeds on a directory or a pipe, so the type is tested here.
    if (!S_ISREG(info.st_mode)) {
        return std::unexpected(Problem::notRegular);
    }
    if (info.st_uid != ::getuid()) {
        return std::unexpected(Problem::foreignOwner);
    }
    // The octal mask covers the group and other bits: 0600 leaves 0 and passes, 0640 leaves 040
    // and fails.
    if ((info.st_mode & 077) != 0) {
        return std::unexpected(Problem::openMode);
    }
    auto bytes = readBounded(file.get());
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    // Invalid UTF-8 becomes an empty string, which isToken then refuses as malformed. Trimming
    // lets a file of 64 digits and a final newline pass.
    std::string token = Text::isValidUtf8(*bytes) ? std::string(Text::trimmed(*bytes)) : std::string();
    if (!isToken(token)) {
        return std::unexpected(Problem::malformed);
    }
    return token;
}

std::string describe(Problem problem) {
    switch (problem) {
    case Problem::missing:
        return "missing";
    case Problem::unreadable:
        return "cannot be read";
    case Problem::link:
        return "is a symbolic link";
    case Problem::notRegular:
        return "is not a regular file";
    case Problem::foreignOwner:
        return "belongs to another user";
    case Problem::openMode:
        return "is open to group or others";
    case Problem::tooLarge:
        return "is larger than 4 KiB";
    case Problem::malformed:
        return "does not hold 64 lower-case hexadecimal digits";
    }
    // Reached only by a value outside the enumerators.
    return "cannot be read";
}

} // namespace marlet::MarletBridgeToken
