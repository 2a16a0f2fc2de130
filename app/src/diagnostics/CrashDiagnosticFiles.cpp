#include "diagnostics/CrashDiagnosticFiles.hpp"

#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/FileHandle.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet::CrashDiagnosticFiles {
namespace {

using platform::FileHandle;

constexpr std::size_t readChunk = 8192;

bool isAcceptable(int fd, std::size_t maximumBytes) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::getuid() &&
           status.st_nlink == 1 && status.st_size >= 0 &&
           static_cast<std::size_t>(status.st_size) <= maximumBytes;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

std::expected<std::string, Failure> read(const std::filesystem::path& path, std::size_t maximumBytes) {
    FileHandle file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen() || !isAcceptable(file.fd(), maximumBytes)) {
        return std::unexpected(Failure::unavailable);
    }
    std::string bytes;
    for (;;) {
        if (bytes.size() > maximumBytes) {
            return std::unexpected(Failure::unavailable); // it grew after the check
        }
        char buffer[readChunk];
        std::size_t wanted = std::min(readChunk, maximumBytes + 1 - bytes.size());
        ssize_t got = ::read(file.fd(), buffer, wanted);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::unexpected(Failure::unavailable);
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

std::expected<void, Failure> writeAtomically(std::string_view bytes, const std::filesystem::path& path) {
    if (bytes.size() > maximumRecordBytes) {
        return std::unexpected(Failure::unavailable);
    }
    auto parent = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    FileHandle folder(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isOpen()) {
        return std::unexpected(Failure::unavailable);
    }
    std::string temporary = std::string(temporaryPrefix) + platform::Crypto::uuidString();
    FileHandle file(::openat(folder.fd(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!file.isOpen()) {
        return std::unexpected(Failure::unavailable);
    }
    std::string target = path.filename().string();
    bool written = writeAll(file.fd(), bytes) &&
                   ::renameat(folder.fd(), temporary.c_str(), folder.fd(), target.c_str()) == 0;
    file.close();
    // After a rename nothing is left under the temporary name; after a failure this removes it.
    (void)::unlinkat(folder.fd(), temporary.c_str(), 0);
    if (!written) {
        return std::unexpected(Failure::unavailable);
    }
    return {};
}

} // namespace marlet::CrashDiagnosticFiles
