/*
 * Puts a failed or refused file operation into words. reason() tries three sources, the most
 * telling first: what stood at the path, then the kind of refusal, then the system's text for the
 * error number. message() sets the operation and the path before it.
 */
#include "platform/foundation/FileError.hpp"

#include <cstring>

namespace marlet::platform {
namespace {

const char* standingName(FileError::Standing standing) {
    switch (standing) {
    case FileError::Standing::fifo:
        return "a FIFO";
    case FileError::Standing::socket:
        return "a socket";
    case FileError::Standing::device:
        return "a device";
    case FileError::Standing::folder:
        return "a folder";
    case FileError::Standing::symbolicLink:
        return "a symbolic link";
    case FileError::Standing::fileWithSecondName:
        return "a file with a second name (a hard link)";
    case FileError::Standing::otherUsersFile:
        return "a file of another user";
    case FileError::Standing::file:
        return "a file";
    case FileError::Standing::otherUsersFolder:
        return "a folder of another user";
    case FileError::Standing::otherUsersLink:
        return "a link of another user";
    case FileError::Standing::writableByOthers:
        return "a folder others can write in";
    case FileError::Standing::tooManyLinks:
        return "a chain of more than 40 links";
    case FileError::Standing::unknown:
        break;
    }
    // Null sends reason() on to the refusal and the error number.
    return nullptr;
}

} // namespace

std::string FileError::reason() const {
    // Once the standing is known, the refusal only picks the ending: `file` with notOwnFolder
    // reads "a file is there, not a folder of this user".
    if (const char* name = standingName(standing)) {
        return std::string(name) + " is there, not a " +
               (refusal == Refusal::notOwnFolder ? "folder" : "regular file") + " of this user";
    }
    switch (refusal) {
    case Refusal::notRegularFile:
        return "not a regular file";
    case Refusal::tooLarge:
        return "too large to read";
    case Refusal::notOwnFile:
        return "not a file of this user alone";
    case Refusal::notOwnFolder:
        return "not a folder of this user";
    case Refusal::none:
        break;
    }
    // Reached only without a standing and without a refusal; ENOENT gives "No such file or
    // directory".
    return std::strerror(code);
}

std::string FileError::message() const {
    return operation + " " + path.string() + ": " + reason();
}

} // namespace marlet::platform
