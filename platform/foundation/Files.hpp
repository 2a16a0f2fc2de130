#pragma once

#include "platform/foundation/FileError.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace marlet::platform {

// Which version of a file a path held: a replacement by rename, or a write, changes it, and so does
// a time put back by hand (which changes the status's own time).
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNanoseconds = 0;
    long long statusChangedNanoseconds = 0;
    bool exists = false;

    bool operator==(const FileIdentity&) const = default;
    // What is at `path` now; `exists` is false when nothing can be found there.
    static FileIdentity of(const std::filesystem::path& path);
    // The version a file's status names.
    static FileIdentity of(const struct ::stat& info);
};

// What is at a path itself; a link is not followed.
struct FileStatus {
    enum class Kind { regular, directory, link, other };

    Kind kind = Kind::other;
    uid_t owner = 0;
    long long modifiedNanoseconds = 0; // since 1970
    std::int64_t sizeBytes = 0;        // of the link itself when it is one

    // A regular file of this process's effective user: what the app may take as its own in a
    // folder that other users share.
    bool isOwnRegularFile() const;
};

// The file operations of the app. Private files are made 0600 and never through a link; private
// folders are 0700; state files are replaced atomically. Every folder they make or write into is
// opened as OwnFolder opens it: below the home, only through folders and links of the person's own.
class Files {
public:
    static constexpr unsigned privateFileMode = 0600;
    static constexpr unsigned privateFolderMode = 0700;

    enum class ExistingFolder { keepMode, tightenMode };

    // What becomes of a link in a file's own name: replaced by the file, as a file of the app's alone
    // does it; or, for a store's file that the person keeps elsewhere (a dotfiles manager's link),
    // followed to the file it names when the link is theirs (OwnFolder::fileEntryOf), refused when
    // it is another user's.
    enum class LinkInName { replaced, followedWhenOwn };
    // Replaces `path` as one step: a temporary file in the same folder is written, flushed to disk
    // and renamed over it, then the folder is flushed. Readers see the old or the new contents. The
    // identity is the new file's, taken from its own descriptor, so another process's later
    // replacement is never mistaken for it. A link followed is written through: the file it names is replaced
    // in its own folder, and anything but a regular file there is refused, never replaced. `copy`: where a
    // copy of what was written is kept too (`keepCopy`).
    static FileResult<FileIdentity> writeAtomically(const std::filesystem::path& path,
                                                    std::string_view contents,
                                                    unsigned mode = privateFileMode,
                                                    const std::filesystem::path* copy = nullptr,
                                                    LinkInName link = LinkInName::replaced);
    // A copy of a file just written (`written`, its open descriptor, holding `contents`), made at
    // `as` for its store to fall back to when the file is changed in place under it: a clone where
    // the volume clones, else the contents written again, in place of what `as` held (the opener's
    // way: never through a link) and never flushed to disk on their own. A copy that cannot be made
    // is no failure of the write. With `folder`, `as` is a name in that open folder.
    static void keepCopy(int written, std::string_view contents, const std::filesystem::path& as,
                         int folder = AT_FDCWD);
    // Makes a new private file; fails with EEXIST when anything (a link too) is at `path`.
    static FileResult<void> createPrivate(const std::filesystem::path& path, std::string_view contents);
    // Makes the folder and its missing parents with mode 0700. An existing folder keeps its mode
    // unless asked to tighten it. Below the home, what is not the person's own on the way is refused
    // (OwnFolder); outside it a link to a folder serves, and is never tightened (ELOOP).
    static FileResult<void> createPrivateFolder(const std::filesystem::path& path,
                                                ExistingFolder existing = ExistingFolder::keepMode);

    // Which files a read takes: any regular file; one reached through no link of another user's in
    // its own name (OwnFolder::fileEntryOf), as a store takes its file; or only one of this process's
    // real user that is not reached through a link in its own name and has no other name (hard link).
    enum class Accept { anyFile, throughOwnLinks, ownFile };

    // The whole file, when it is a regular file of at most `maxBytes` bytes. It is opened without
    // waiting, so a FIFO or a device in its place is refused at once, never read.
    static FileResult<std::string> read(const std::filesystem::path& path, std::size_t maxBytes,
                                        Accept accept = Accept::anyFile);
    // The last `maxBytes` bytes of a regular file (the whole file when it is shorter).
    static FileResult<std::string> readTail(const std::filesystem::path& path, std::size_t maxBytes);
    // Appends the bytes whole to the file, making it private when it is missing; anything but a
    // regular file of this user alone is refused at once, never waited on (OwnFile).
    static FileResult<void> append(const std::filesystem::path& path, std::string_view contents);
    // Removes a file, a link or an empty folder, in its folder as OwnFolder reaches it.
    static FileResult<void> remove(const std::filesystem::path& path);
    // Removes a file, a link, or a folder with all it holds; a link inside goes as a link, what it
    // points to stays. Nothing at the path is no failure.
    static FileResult<void> removeAll(const std::filesystem::path& path);
    static FileResult<void> rename(const std::filesystem::path& from, const std::filesystem::path& to);
    // Moves a file to a path where nothing is yet (EEXIST otherwise), also to another volume, where
    // it is copied into a new private file and the original removed.
    static FileResult<void> moveExclusive(const std::filesystem::path& from, const std::filesystem::path& to);
    // The two trade places in one step, so that one of them always stands at each path (both must
    // exist, on one volume).
    static FileResult<void> exchange(const std::filesystem::path& one, const std::filesystem::path& other);
    static FileResult<FileStatus> status(const std::filesystem::path& path);
    static FileResult<void> setMode(const std::filesystem::path& path, unsigned mode);
    // The permission bits of what is at `path` itself (a link is not followed).
    static FileResult<unsigned> mode(const std::filesystem::path& path);
    // Flushes a written file to disk: opened read-only, synced and closed, each step checked.
    static FileResult<void> syncFile(const std::filesystem::path& path);
    // Flushes a folder's entries (a rename into it) to disk.
    static FileResult<void> syncFolder(const std::filesystem::path& folder);
    // Moves a file that could not be used out of the way, keeping it: "<stem>.corrupt-<n><ext>" in
    // the same folder, with the first n that names nothing yet (the folder of the file a link
    // followed names, the link staying). Returns the new path.
    static FileResult<std::filesystem::path> setAside(const std::filesystem::path& path,
                                                      LinkInName link = LinkInName::replaced);
    // Whether `name` is one that setAside gives the file at `path`.
    static bool isSetAsideName(std::string_view name, const std::filesystem::path& path);

    // The temporary files that atomic writes of processes killed mid-write left in `folder` and in
    // its subfolders `depth` levels down (links are not followed): files named as writeAtomically
    // names them, of a process that no longer runs, are removed. What went.
    struct Swept {
        int files = 0;
        std::uint64_t bytes = 0;
    };
    static Swept sweepTemporaries(const std::filesystem::path& folder, int depth = 0);

    // Whether anything, a dangling link included, is at `path`.
    static bool exists(const std::filesystem::path& path);
    // Whether `path` is a folder or a link to one.
    static bool isDirectory(const std::filesystem::path& path);
    // Whether a regular file, or a link to one, that this process may run is at `path`.
    static bool isExecutableFile(const std::filesystem::path& path);
    // Entry names of a folder, sorted.
    static FileResult<std::vector<std::string>> list(const std::filesystem::path& folder);
    // Bytes an ordinary user may still write on the volume that holds `path`.
    static FileResult<std::uint64_t> freeSpace(const std::filesystem::path& path);

    // The home folder: HOME of the platform's environment, else the user database's entry.
    static std::filesystem::path home();
    // The temporary folder, and the one place the app takes it from: whatever the system's
    // design puts in "/tmp" (capture files and held recordings, the former product's log and
    // temporary files, the runtime files of test runs, the notification sockets without a runtime
    // folder). It is TMPDIR of the platform's environment, else "/tmp": the per-user temporary
    // folder and "/tmp" are one folder here. Held per platform like HOME, so a test points it at a
    // folder of its own and nothing of the host's is read or written.
    static std::filesystem::path temporaryDirectory();
    // Where a path of the system's own folders ("/Library/LaunchDaemons/...") is: under
    // MARLET_SYSTEM_ROOT of the platform's environment when set (tests play the system there), else
    // the path itself.
    static std::filesystem::path systemPath(const std::filesystem::path& absolute);
};

} // namespace marlet::platform
