/*
 * Reads, replaces, moves and lists files with the system's own calls and returns failures as
 * FileError values. Reads open first and then check the open descriptor, so what was checked is
 * what is read. Replacing a file writes a temporary sibling, flushes it and renames it over the
 * name, so a reader finds the old contents or the new ones, whole. Writes, removals and renames
 * reach a name through an OwnFolder entry, an open folder plus a name in it, and keep working in
 * that folder even if its path comes to mean another.
 */
#include "platform/foundation/Files.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/foundation/FileDescriptor.hpp"
#include "platform/foundation/OwnFile.hpp"
#include "platform/foundation/OwnFolder.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <linux/fs.h>
#include <optional>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

namespace marlet::platform {
namespace fs = std::filesystem;
namespace {

// The default argument reads errno at the place of the call, so failure() has to follow the failed
// system call directly; where a cleanup call comes between, the number is saved first and passed
// in, as list() does.
std::unexpected<FileError> failure(std::string operation, const fs::path& path, int code = errno) {
    return std::unexpected(FileError{code, path, std::move(operation)});
}

std::unexpected<FileError> refused(FileError::Refusal refusal, const fs::path& path) {
    return std::unexpected(FileError{0, path, "read", refusal});
}

// Opens what is at `path` for reading without waiting (a FIFO with no writer would block open()
// for good) and takes only what `accept` allows; `info` gets the file's status.
FileResult<int> openToRead(const fs::path& path, Files::Accept accept, struct stat& info) {
    constexpr int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    FileDescriptor file(-1);
    struct stat atPath {};
    if (accept == Files::Accept::throughOwnLinks && ::lstat(path.c_str(), &atPath) == 0 &&
        S_ISLNK(atPath.st_mode)) {
        // Only through a link of the person's own in the file's name, as a write goes.
        auto entry = OwnFolder::fileEntryOf(path);
        if (!entry) {
            return std::unexpected(entry.error());
        }
        file = FileDescriptor(::openat(entry->folder.get(), entry->name.c_str(), flags | O_NOFOLLOW));
    } else if (accept == Files::Accept::throughOwnLinks) {
        // Taken when the lstat saw no link or failed. Should a link take the name's place after
        // that look, O_NOFOLLOW makes the open fail with ELOOP and the link is not followed.
        file = FileDescriptor(::open(path.c_str(), flags | O_NOFOLLOW));
    } else {
        // anyFile follows a link in the name, while ownFile refuses it here, before the owner is
        // looked at.
        file =
            FileDescriptor(::open(path.c_str(), flags | (accept == Files::Accept::ownFile ? O_NOFOLLOW : 0)));
    }
    if (!file.valid()) {
        return failure("open", path);
    }
    if (::fstat(file.get(), &info) != 0) {
        return failure("stat", path);
    }
    // Asked of the descriptor, not of the path, so nothing can be swapped in between the check and
    // the read. This also turns away the FIFOs, devices and folders that the open let through.
    if (!S_ISREG(info.st_mode)) {
        return refused(FileError::Refusal::notRegularFile, path);
    }
    // A link count other than 1 means that the file can be reached under another name too, or has
    // lost its last one.
    if (accept == Files::Accept::ownFile && (info.st_uid != ::getuid() || info.st_nlink != 1)) {
        return refused(FileError::Refusal::notOwnFile, path);
    }
    // The descriptor passes to the caller, who must close it; on the error returns above, `file`
    // closes it.
    return file.release();
}

// Reads to the end, refusing a file that holds more than `maxBytes` (also one that grows while it
// is read).
FileResult<std::string> readAll(int fd, std::size_t sizeHint, std::size_t maxBytes, const fs::path& path) {
    std::string out;
    // The hint comes from the file's status and may be out of date, so it only sizes the buffer
    // and never exceeds the limit.
    out.reserve(std::min(sizeHint, maxBytes));
    char buffer[65536];
    for (;;) {
        std::size_t room = maxBytes - out.size();
        // Asks for one byte more than is allowed, to tell a file that just fits from one that is
        // too large. With maxBytes 10 and 10 bytes read, room is 0 and wanted is 1: a count of 0
        // means the file ended in time, a count of 1 means it is refused. The addition cannot
        // overflow, since it is made only when room is below the buffer's size.
        std::size_t wanted = room < sizeof buffer ? room + 1 : sizeof buffer;
        ssize_t n = ::read(fd, buffer, wanted);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return failure("read", path);
        }
        if (n == 0) {
            return out;
        }
        if (static_cast<std::size_t>(n) > room) {
            return refused(FileError::Refusal::tooLarge, path);
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

// temporarySibling() writes this mark and temporaryWriter() looks for it. If it changes,
// sweepTemporaries() no longer knows the files left under the old one.
constexpr std::string_view temporaryMark = ".tmp-";

// The name of a temporary file beside the file named `name`.
fs::path temporarySibling(const std::string& name) {
    // The counter keeps threads of one process apart and the process number keeps processes apart.
    // The first name process 4321 makes for "data.json" is ".data.json.tmp-4321-0".
    static std::atomic<unsigned> counter = 0;
    return "." + name + std::string(temporaryMark) + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1));
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// The writing process of a name temporarySibling made (".<name>.tmp-<pid>-<n>"), if it is one.
std::optional<pid_t> temporaryWriter(std::string_view name) {
    const auto mark = name.rfind(temporaryMark);
    // A mark at position 2 or later leaves at least one character of the original name after the
    // leading dot. The search runs from the end, so a name that itself contains the mark is still
    // split at the last one.
    if (!name.starts_with('.') || mark == std::string_view::npos || mark < 2) {
        return std::nullopt;
    }
    const auto rest = name.substr(mark + temporaryMark.size());
    const auto dash = rest.find('-');
    // At most nine digits are taken for the process number, so the conversion below can neither
    // throw nor overflow pid_t. For ".a.tmp-4321-0" the mark is at 2, the rest is "4321-0", the
    // dash is at 4 and the writer is 4321.
    if (dash == std::string_view::npos || !allDigits(rest.substr(0, dash)) ||
        !allDigits(rest.substr(dash + 1)) || dash > 9) {
        return std::nullopt;
    }
    return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
}

bool isRunning(pid_t pid) {
    // Signal 0 sends nothing and only asks whether the process exists; EPERM means that it does
    // but belongs to someone else. A number that was given to a new process counts as running too,
    // so the sweep leaves that file where it is.
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

FileIdentity FileIdentity::of(const fs::path& path) {
    struct stat info {};
    // Follows links, so the identity is that of the file a link leads to. A path that cannot be
    // looked up gives a default identity and no error.
    if (::stat(path.c_str(), &info) != 0) {
        return {};
    }
    return of(info);
}

// The change time is kept beside the modification time because a program can set the latter back,
// while the system moves the former on at each change of contents or status.
FileIdentity FileIdentity::of(const struct ::stat& info) {
    return FileIdentity{info.st_dev,
                        info.st_ino,
                        info.st_size,
                        static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec,
                        static_cast<long long>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec,
                        true};
}

namespace {

// Refuses what stands at the entry unless it is a regular file or nothing.
FileResult<void> replaceableAt(const OwnFolder::Entry& entry) {
    struct stat info {};
    // A missing entry is fine, since the rename then creates it. A link at the name is judged as a
    // link and refused, not followed.
    if (::fstatat(entry.folder.get(), entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? FileResult<void>() : failure("stat", entry.path);
    }
    if (!S_ISREG(info.st_mode)) {
        return std::unexpected(FileError{0, entry.path, "write", FileError::Refusal::notRegularFile});
    }
    return {};
}

} // namespace

void Files::keepCopy(int written, std::string_view contents, const fs::path& as, int folder) {
    // Written over from its start and cut to its length, never emptied first: the file system then
    // does not hold the next flush of the folder back for the copy's blocks.
    constexpr OwnFile::Mode overwrite{true, OwnFile::Existing::keep, false, false};
    // The old copy's length is kept on opening, so where cloning does not work the written copy
    // has to be cut: 10 bytes over an old copy of 30 would otherwise leave 20 old ones behind.
    auto copy = OwnFile::open(as, overwrite, std::nullopt, folder);
    // The copy is a best effort. Its failures are not reported, so they cannot turn a finished
    // write into a failed one.
    if (!copy) {
        return;
    }
    // A clone shares the written blocks until either file changes: nothing is written twice. A copy
    // cut short is one that does not decode, which its store takes for none.
    if (::ioctl(copy->get(), FICLONE, written) != 0 && OwnFile::writeWhole(copy->get(), contents, as)) {
        (void)::ftruncate(copy->get(), static_cast<off_t>(contents.size()));
    }
    (void)copy->close();
}

namespace {

FileResult<OwnFolder::Entry> entryFor(const fs::path& path, Files::LinkInName link) {
    return link == Files::LinkInName::followedWhenOwn ? OwnFolder::fileEntryOf(path)
                                                      : OwnFolder::entryOf(path);
}

} // namespace

FileResult<FileIdentity> Files::writeAtomically(const fs::path& path, std::string_view contents,
                                                unsigned mode, const fs::path* copy, LinkInName link) {
    auto entry = entryFor(path, link);
    if (!entry) {
        return std::unexpected(entry.error());
    }
    // Only a target reached through a link is checked for its kind. Otherwise the rename decides:
    // it replaces a link standing at the name, not the link's target, and fails on a folder.
    if (auto replaceable = entry->throughLink ? replaceableAt(*entry) : FileResult<void>(); !replaceable) {
        return std::unexpected(replaceable.error());
    }
    const int folder = entry->folder.get();
    const fs::path shown = entry->path.parent_path();
    fs::path temporary;
    std::optional<FileDescriptor> opened;
    // Readable too, for a copy to be cloned from it.
    constexpr OwnFile::Mode createReadable{true, OwnFile::Existing::refuse, false, true};
    // A name may already be taken by a file left from an earlier process with the same number, so
    // EEXIST moves on to the next counter value. Any other error ends the loop at once, and so
    // does EEXIST on the last attempt, which is why `opened` is always set afterwards.
    for (int attempt = 0; attempt < 100 && !opened; ++attempt) {
        temporary = temporarySibling(entry->name);
        auto made = OwnFile::open(temporary, createReadable, std::nullopt, folder);
        if (made) {
            opened.emplace(std::move(*made));
        } else if (made.error().code != EEXIST || attempt == 99) {
            auto error = made.error();
            // The temporary was opened by its bare name relative to the folder, so the error gets
            // the full path for its message.
            error.path = shown / temporary;
            return std::unexpected(error);
        }
    }
    FileDescriptor& file = *opened;
    const fs::path shownTemporary = shown / temporary;
    // The steps run inside one lambda so that each failure among them passes the cleanup below.
    auto written = [&]() -> FileResult<FileIdentity> {
        if (auto ok = OwnFile::writeWhole(file.get(), contents, shownTemporary); !ok) {
            return std::unexpected(ok.error());
        }
        // Set before the rename, so the file never stands under its final name with the
        // temporary's mode.
        if (::fchmod(file.get(), mode) != 0) {
            return failure("chmod", shownTemporary);
        }
        // The contents must be on disk before the name points to them; in the other order a crash
        // could leave the name on an empty or partial file.
        if (::fsync(file.get()) != 0) {
            return failure("fsync", shownTemporary);
        }
        if (::renameat(folder, temporary.c_str(), folder, entry->name.c_str()) != 0) {
            return failure("rename", entry->path);
        }
        // Its status once in place (a rename changes it), from its own descriptor.
        struct stat info {};
        // The descriptor stays with the file written here, even if another writer has replaced the
        // name since.
        if (::fstat(file.get(), &info) != 0) {
            return failure("stat", entry->path);
        }
        // The rename is a change to the folder and lasts through a crash only once the folder is
        // flushed. When this or a later step fails, an error is returned although the new contents
        // already stand at the name.
        if (::fsync(folder) != 0) {
            return failure("fsync", shown);
        }
        // After the flush, which then waits for nothing of the copy's; beside the file in its folder,
        // unless a link led elsewhere.
        if (copy && copy->parent_path() == entry->path.parent_path()) {
            keepCopy(file.get(), contents, copy->filename(), folder);
        } else if (copy) {
            keepCopy(file.get(), contents, *copy);
        }
        if (file.close() != 0) {
            return failure("close", entry->path);
        }
        return FileIdentity::of(info);
    }();
    if (!written) {
        ::unlinkat(folder, temporary.c_str(), 0); // nothing when it was moved into place
    }
    return written;
}

FileResult<void> Files::createPrivate(const fs::path& path, std::string_view contents) {
    auto file = OwnFile::open(path, OwnFile::createNew);
    if (!file) {
        // Returns ahead of the cleanup below: no file was made here, so whatever stands at the
        // path must not be unlinked.
        auto error = file.error();
        error.operation = "create";
        return std::unexpected(error);
    }
    FileResult<void> written;
    if (auto whole = OwnFile::writeWhole(file->get(), contents, path); !whole) {
        written = std::unexpected(whole.error());
    } else if (file->close() != 0) {
        written = failure("close", path);
    }
    if (!written) {
        ::unlink(path.c_str());
    }
    return written;
}

FileResult<void> Files::createPrivateFolder(const fs::path& path, ExistingFolder existing) {
    auto folder = OwnFolder::open(path, OwnFolder::Missing::make);
    if (!folder) {
        return std::unexpected(folder.error());
    }
    if (existing == ExistingFolder::keepMode) {
        return {};
    }
    struct stat info {};
    if (::fstat(folder->get(), &info) != 0) {
        return failure("stat", path);
    }
    // The mask takes in the set-id and sticky bits as well, so a folder with one of them beyond
    // the private mode is not taken as matching.
    if ((info.st_mode & 07777) == privateFolderMode) {
        return {};
    }
    // Outside the home a link to a folder serves, but its target, which may be anyone's shared folder,
    // never has its mode changed; below it the walk took only the person's own.
    struct stat atPath {};
    if (!OwnFolder::walksFromHome(path) && (::lstat(path.c_str(), &atPath) != 0 || S_ISLNK(atPath.st_mode))) {
        // errno may hold nothing useful here, as the lstat may well have succeeded, so the link is
        // reported as ELOOP.
        return failure("chmod", path, ELOOP);
    }
    // Works on the open folder whose mode was read above, not on whatever the path names by now.
    if (::fchmod(folder->get(), privateFolderMode) != 0) {
        return failure("chmod", path);
    }
    return {};
}

FileResult<std::string> Files::read(const fs::path& path, std::size_t maxBytes, Accept accept) {
    struct stat info {};
    auto opened = openToRead(path, accept, info);
    if (!opened) {
        return std::unexpected(opened.error());
    }
    FileDescriptor file(*opened);
    auto size = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
    // Spares reading a file that is already too large. readAll() applies the limit again, because
    // the file may grow after its size was taken.
    if (size > maxBytes) {
        return refused(FileError::Refusal::tooLarge, path);
    }
    return readAll(file.get(), size, maxBytes, path);
}

FileResult<std::string> Files::readTail(const fs::path& path, std::size_t maxBytes) {
    struct stat info {};
    auto opened = openToRead(path, Accept::anyFile, info);
    if (!opened) {
        return std::unexpected(opened.error());
    }
    FileDescriptor file(*opened);
    auto size = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
    // With 100 bytes in the file and maxBytes 30, reading starts at 70; a file of 20 bytes is read
    // from 0.
    std::size_t start = size > maxBytes ? size - maxBytes : 0;
    if (::lseek(file.get(), static_cast<off_t>(start), SEEK_SET) < 0) {
        return failure("seek", path);
    }
    // Read without a limit, because growth must not count as a refusal here. If the file has
    // shrunk to `start` or less, the result is an empty string.
    auto tail = readAll(file.get(), size - start, std::numeric_limits<std::size_t>::max(), path);
    // A file that grew meanwhile still gives at most the asked length: its newest bytes.
    if (tail && tail->size() > maxBytes) {
        tail->erase(0, tail->size() - maxBytes);
    }
    return tail;
}

FileResult<void> Files::append(const fs::path& path, std::string_view contents) {
    return OwnFile::append(path, contents);
}

FileResult<void> Files::remove(const fs::path& path) {
    auto entry = OwnFolder::entryOf(path);
    if (!entry) {
        return std::unexpected(entry.error());
    }
    const int folder = entry->folder.get();
    // Tried as a file first, which for a link removes the link and leaves its target. EISDIR, or
    // EPERM on some systems, says that it is a folder, and the second call then removes it only if
    // it is empty.
    if (::unlinkat(folder, entry->name.c_str(), 0) == 0) {
        return {};
    }
    if (errno != EISDIR && errno != EPERM) {
        return failure("remove", path);
    }
    if (::unlinkat(folder, entry->name.c_str(), AT_REMOVEDIR) != 0) {
        return failure("remove", path);
    }
    return {};
}

FileResult<void> Files::removeAll(const fs::path& path) {
    std::error_code error;
    // A path that does not exist is no error here, unlike in remove(). Links inside the tree are
    // removed and not followed.
    fs::remove_all(path, error);
    if (error) {
        return failure("remove", path, error.value());
    }
    return {};
}

namespace {

// A rename between the folders of `from` and `to`, each reached as OwnFolder reaches it.
FileResult<void> renameBetween(const fs::path& from, const fs::path& to, unsigned flags) {
    auto source = OwnFolder::entryOf(from);
    if (!source) {
        return std::unexpected(source.error());
    }
    auto target = OwnFolder::entryOf(to);
    if (!target) {
        return std::unexpected(target.error());
    }
    if (::renameat2(source->folder.get(), source->name.c_str(), target->folder.get(), target->name.c_str(),
                    flags) != 0) {
        // The error names `from`, even when the cause lies with the target.
        return failure("rename", from);
    }
    return {};
}

} // namespace

FileResult<void> Files::rename(const fs::path& from, const fs::path& to) {
    return renameBetween(from, to, 0);
}

FileResult<void> Files::exchange(const fs::path& one, const fs::path& other) {
    // Both names must exist; they swap in one step, so neither is missing at any moment.
    return renameBetween(one, other, RENAME_EXCHANGE);
}

FileResult<void> Files::moveExclusive(const fs::path& from, const fs::path& to) {
    auto moved = renameBetween(from, to, RENAME_NOREPLACE);
    // Only EXDEV, a move between two file systems, goes on to copying. Other failures, such as
    // EEXIST for a taken target, are returned as they are.
    if (moved || moved.error().code != EXDEV) {
        return moved;
    }
    // A file the app moves is its own: it is copied whole, whatever its size.
    auto contents = read(from, std::numeric_limits<std::size_t>::max());
    if (!contents) {
        return std::unexpected(contents.error());
    }
    // The new file is complete before the old one goes, so a failure up to here leaves the source
    // as it was.
    if (auto created = createPrivate(to, *contents); !created) {
        return created;
    }
    // If the source cannot be removed, the new file is taken away again, so that the contents do
    // not end up under both names.
    if (auto removed = remove(from); !removed) {
        ::unlink(to.c_str());
        return removed;
    }
    return {};
}

bool FileStatus::isOwnRegularFile() const {
    return kind == Kind::regular && owner == ::geteuid();
}

FileResult<FileStatus> Files::status(const fs::path& path) {
    struct stat info {};
    // Describes the entry itself. A link is reported as a link with its own owner and size, so a
    // link to a regular file does not pass isOwnRegularFile().
    if (::lstat(path.c_str(), &info) != 0) {
        return failure("stat", path);
    }
    FileStatus status;
    status.kind = S_ISREG(info.st_mode)   ? FileStatus::Kind::regular
                  : S_ISDIR(info.st_mode) ? FileStatus::Kind::directory
                  : S_ISLNK(info.st_mode) ? FileStatus::Kind::link
                                          : FileStatus::Kind::other;
    status.owner = info.st_uid;
    status.sizeBytes = static_cast<std::int64_t>(info.st_size);
    status.modifiedNanoseconds =
        static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return status;
}

FileResult<void> Files::setMode(const fs::path& path, unsigned mode) {
    // Follows a link and changes its target, whereas mode() reads the bits of the link itself.
    if (::chmod(path.c_str(), mode) != 0) {
        return failure("chmod", path);
    }
    return {};
}

FileResult<unsigned> Files::mode(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return failure("stat", path);
    }
    return static_cast<unsigned>(info.st_mode & 07777);
}

FileResult<void> Files::syncFile(const fs::path& path) {
    // Opening for reading is enough to flush what was written through other descriptors. A link in
    // the name fails with ELOOP.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.valid()) {
        return failure("open", path);
    }
    if (::fsync(file.get()) != 0) {
        return failure("fsync", path);
    }
    if (file.close() != 0) {
        return failure("close", path);
    }
    return {};
}

FileResult<void> Files::syncFolder(const fs::path& folder) {
    // O_DIRECTORY makes a path that is not a folder fail with ENOTDIR. Flushing a folder makes the
    // names created, renamed or removed in it last, not the contents of its files.
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        return failure("open", folder);
    }
    if (::fsync(fd.get()) != 0) {
        return failure("fsync", folder);
    }
    return {};
}

namespace {
// Shared by setAside() and isSetAsideName(); if it changes, files already set aside are no longer
// recognised.
constexpr std::string_view setAsideMark = ".corrupt-";
}

FileResult<fs::path> Files::setAside(const fs::path& path, LinkInName link) {
    auto entry = entryFor(path, link);
    if (!entry) {
        return std::unexpected(entry.error());
    }
    const fs::path file(entry->name);
    // Takes the first free number: "store.json" becomes "store.corrupt-1.json", or
    // "store.corrupt-2.json" when the first exists. RENAME_NOREPLACE joins the test and the move
    // in one step, so two processes cannot overwrite each other's file.
    for (int n = 1;; ++n) {
        const std::string aside =
            file.stem().string() + std::string(setAsideMark) + std::to_string(n) + file.extension().string();
        const int folder = entry->folder.get();
        if (::renameat2(folder, entry->name.c_str(), folder, aside.c_str(), RENAME_NOREPLACE) == 0) {
            fs::path moved = entry->path;
            return moved.replace_filename(aside);
        }
        if (errno != EEXIST) {
            return failure("rename", path);
        }
    }
}

bool Files::isSetAsideName(std::string_view name, const fs::path& path) {
    const std::string prefix = path.stem().string() + std::string(setAsideMark);
    const std::string extension = path.extension().string();
    // The name must be longer than prefix and extension together, which leaves at least one
    // character for the number; all_of below would accept an empty one. In "store.corrupt-12.json"
    // the prefix takes 14 characters and the extension 5 of 21, leaving "12".
    if (name.size() <= prefix.size() + extension.size() || !name.starts_with(prefix) ||
        !name.ends_with(extension)) {
        return false;
    }
    auto number = name.substr(prefix.size(), name.size() - prefix.size() - extension.size());
    return std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; });
}

Files::Swept Files::sweepTemporaries(const fs::path& folder, int depth) {
    Swept swept;
    auto names = list(folder);
    // A folder that cannot be listed counts as nothing swept and is not reported.
    if (!names) {
        return swept;
    }
    for (const auto& name : *names) {
        const fs::path path = folder / name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            continue;
        }
        // Each level down uses up one of `depth`, so 0 sweeps this folder alone. The lstat above
        // reports a link as a link, so the sweep does not follow one out of the tree.
        if (S_ISDIR(info.st_mode) && depth > 0) {
            Swept inner = sweepTemporaries(path, depth - 1);
            swept.files += inner.files;
            swept.bytes += inner.bytes;
            continue;
        }
        auto writer = S_ISREG(info.st_mode) ? temporaryWriter(name) : std::nullopt;
        // A running writer may still be about to rename its file, so only the files of ended
        // processes go. What could not be unlinked is not counted.
        if (writer && !isRunning(*writer) && ::unlink(path.c_str()) == 0) {
            ++swept.files;
            swept.bytes += static_cast<std::uint64_t>(info.st_size);
        }
    }
    return swept;
}

bool Files::exists(const fs::path& path) {
    struct stat info {};
    // Looks at the entry itself, so a link whose target is gone still exists.
    return ::lstat(path.c_str(), &info) == 0;
}

bool Files::isDirectory(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Files::isExecutableFile(const fs::path& path) {
    struct stat info {};
    // The regular-file test is needed because folders carry execute bits too, meaning that they
    // may be entered.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

FileResult<std::vector<std::string>> Files::list(const fs::path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return failure("list", folder);
    }
    std::vector<std::string> names;
    // readdir() returns null both at the end and on an error; only errno tells them apart, so it
    // has to be 0 beforehand.
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    // Saved before closedir(), which may set errno itself.
    int code = errno;
    ::closedir(dir);
    if (code != 0) {
        return failure("list", folder, code);
    }
    // The system returns entries in no set order; sorting gives callers the same order each time.
    std::sort(names.begin(), names.end());
    return names;
}

FileResult<std::uint64_t> Files::freeSpace(const fs::path& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) {
        return failure("statvfs", path);
    }
    // Counts the blocks open to ordinary users, without those reserved for root, in units of
    // f_frsize: 1000 blocks of 4096 bytes give 4096000. Widening comes first, so the product is
    // formed in 64 bits.
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

fs::path Files::temporaryDirectory() {
    std::optional<std::string> folder;
    // With a platform running, its own copy of the environment decides, including values changed
    // through set(); without one, the process environment is asked directly.
    if (Platform::exists()) {
        folder = Environment::current().value("TMPDIR");
    } else if (const char* value = std::getenv("TMPDIR")) {
        folder = value;
    }
    if (folder && !folder->empty()) {
        // Tidied as text only, without looking at the disk: "/var/tmp/../x" becomes "/var/x", even
        // if "tmp" is a link.
        return fs::path(*folder).lexically_normal();
    }
    return "/tmp";
}

fs::path Files::systemPath(const fs::path& absolute) {
    auto root = Environment::current().value("MARLET_SYSTEM_ROOT");
    if (!root || root->empty()) {
        return absolute;
    }
    // The leading slash has to go, since joining an absolute path would discard the root: "/tmp/r"
    // and "/etc/hosts" give "/tmp/r/etc/hosts".
    return fs::path(*root) / absolute.relative_path();
}

namespace {
// Every opener of the process starts the person's folders where the platform puts the home.
[[maybe_unused]] const bool homeGiven = (OwnFolder::useHome(&Files::home), true);
} // namespace

fs::path Files::home() {
    // An empty HOME counts as unset; the password database is asked next, and "/" is the last
    // resort.
    if (Platform::exists()) {
        if (auto home = Environment::current().value("HOME"); home && !home->empty()) {
            return *home;
        }
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // A user without an entry gives 0 with `found` null, so both are tested. pw_dir points into
    // `buffer` and is copied into the returned path before the buffer goes.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) {
        return found->pw_dir;
    }
    return "/";
}

} // namespace marlet::platform
