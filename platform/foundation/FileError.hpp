#pragma once

#include <cerrno>
#include <expected>
#include <filesystem>
#include <string>

namespace marlet::platform {

// A failed file operation: the system's error number, the path it concerned and what was tried.
// A read or a write may also refuse what it found (`code` is the system's number when it gave one,
// else 0): anything but a regular file, a file larger than its caller reads, or, where only the
// user's own files are taken, someone else's or one with a second name; on the way to a file, any
// folder or link that is not the person's own (OwnFolder).
struct FileError {
    enum class Refusal { none, notRegularFile, tooLarge, notOwnFile, notOwnFolder };
    // What stood at the path of a refused file, when it was seen.
    enum class Standing {
        unknown,
        fifo,
        socket,
        device,
        folder,
        symbolicLink,
        fileWithSecondName,
        otherUsersFile,
        file,             // a file where a folder belongs
        otherUsersFolder, // a folder on the way that another user owns
        otherUsersLink,   // a link on the way that another user owns
        writableByOthers, // a folder on the way that someone else may write in
        tooManyLinks,     // more links on the way than the system follows
    };

    int code = 0;
    std::filesystem::path path;
    std::string operation;
    Refusal refusal = Refusal::none;
    Standing standing = Standing::unknown;

    bool isNotFound() const { return code == ENOENT && refusal == Refusal::none; }
    // Whether the volume took no more: a full disk, a quota or a file-size limit.
    bool isOutOfSpace() const { return refusal == Refusal::none && isOutOfSpace(code); }
    static bool isOutOfSpace(int code) { return code == ENOSPC || code == EDQUOT || code == EFBIG; }
    // What was refused ("a FIFO is there, not a regular file of this user", "a symbolic link is
    // there, not a folder of this user"), else the system's text for `code`.
    std::string reason() const;
    // "<operation> <path>: <reason>"
    std::string message() const;
};

template <class T> using FileResult = std::expected<T, FileError>;

} // namespace marlet::platform
