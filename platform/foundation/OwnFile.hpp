#pragma once

#include "platform/foundation/FileDescriptor.hpp"
#include "platform/foundation/FileError.hpp"

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string_view>

namespace marlet::platform {

// The one way the app and its programs open a file to write. It never waits for what stands at the
// path: the open does not block (a FIFO nobody reads would hold the opening thread for good) until
// the descriptor is known to be a regular file. It never goes through a link in the file's own name,
// and below the home only through folders and links of the person's own on the way (OwnFolder opens
// those), and takes only a regular file
// of this process's user with no second name (a hard link would carry the write into the file of
// that other name). Anything else is refused, with the error naming what stands there, and left as
// it is: a file is emptied only once it passed, and its mode changes only through its own
// descriptor.
class OwnFile {
public:
    // What becomes of a file of this user that is already at the path.
    enum class Existing { refuse, keep, empty };
    struct Mode {
        bool createMissing = true;
        Existing existing = Existing::keep;
        bool append = false;
        bool alsoRead = false;
    };
    // A file made now, where nothing (a link neither) stands yet: EEXIST otherwise.
    static constexpr Mode createNew{true, Existing::refuse, false, false};
    // Appending to a file that copies of the app may share, made when missing.
    static constexpr Mode appendLines{true, Existing::keep, true, false};
    static constexpr Mode appendExisting{false, Existing::keep, true, false};
    // The file's contents written anew, from its start.
    static constexpr Mode replaceContents{true, Existing::empty, false, false};
    // An existing file written where the writer seeks.
    static constexpr Mode writeExisting{false, Existing::keep, false, false};

    // A new file gets `permissions` (0600 without them), and an existing one gets them through its
    // descriptor; without them an existing file keeps its mode. An absolute path is opened in its
    // folder as OwnFolder opens it; a relative one is taken in `folder`.
    static FileResult<FileDescriptor> open(const std::filesystem::path& path, Mode mode,
                                           std::optional<unsigned> permissions = std::nullopt,
                                           int folder = AT_FDCWD);
    // Writes all of `bytes` at the descriptor's position (the file's end, for one that appends), or
    // none of them: when the volume takes only a part, the file is cut back to where they began, so
    // nothing written later runs into a torn piece. The file's end after them.
    static FileResult<std::uint64_t> writeWhole(int fd, std::string_view bytes,
                                                const std::filesystem::path& path);

    // `bytes` appended whole to the file, made private when missing.
    static FileResult<void> append(const std::filesystem::path& path, std::string_view bytes);
    // The file's contents replaced by `bytes`, made private when missing, or given `permissions`.
    static FileResult<void> write(const std::filesystem::path& path, std::string_view bytes,
                                  std::optional<unsigned> permissions = std::nullopt);
    // What a build's generated files (stand-in models, key layouts) are: read by whoever runs them,
    // another user's server among them.
    static constexpr unsigned readableByAll = 0644;

    // The same opening and writing for a signal handler: nothing allocated, no lock taken. The
    // descriptor, or -1 with errno set; `standing` then names what was refused, and stays unknown
    // for an ordinary failure. `permissions` below 0 keep an existing file's mode.
    static int openDescriptor(const char* path, Mode mode, int permissions, FileError::Standing& standing,
                              int folder = AT_FDCWD) noexcept;
    // 0, or the errno of the write that failed (after the cut back).
    static int writeWholeDescriptor(int fd, const void* bytes, std::size_t size) noexcept;
};

} // namespace marlet::platform
