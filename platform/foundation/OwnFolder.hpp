#pragma once

#include "platform/foundation/FileDescriptor.hpp"
#include "platform/foundation/FileError.hpp"

#include <climits>
#include <filesystem>
#include <string>

namespace marlet::platform {

// The one way the app and its programs open a folder they make or write into, beside the one opener
// of files (OwnFile), which opens its files in the descriptor this gives. Below the person's home,
// each folder on the way is opened by its own name in the one before, from the home down, and taken
// only when it is the person's own: theirs (root's, where a link leads above the home) and one no one
// else may write in. A link on the way is the person's choice of where a folder lives: it is followed
// when it is theirs too, and what it leads to is judged step by step the same way, up to the 40 links
// the system follows. Another user's folder or link, a folder others may write in, a file, a FIFO, a
// socket or a device where a folder belongs is refused, naming where it stands, so nothing is written
// where someone else could have put it. A folder outside the home is opened as the system resolves
// its path.
class OwnFolder {
public:
    enum class Missing { refuse, make };

    // The folder itself; with `make`, every missing one of the path's own names is made 0700 (what a
    // link names must be there already, as a link into an unmounted volume must not fill another).
    static FileResult<FileDescriptor> open(const std::filesystem::path& path,
                                           Missing missing = Missing::refuse);

    // The folder that holds `path`, opened as `open` does, the last name of `path` in it, and where
    // the walk found that name (through the links it followed).
    struct Entry {
        FileDescriptor folder;
        std::string name;
        std::filesystem::path path;
        bool throughLink = false; // a link in the file's own name led here (fileEntryOf)
    };
    static FileResult<Entry> entryOf(const std::filesystem::path& path, Missing missing = Missing::refuse);
    // The same for a file whose own name may be a link the person made (a dotfiles manager's): a
    // link of theirs (or root's) is followed to the file it names, its folders walked the same way,
    // up to the 40 links the system follows; another user's link is refused, as one on the way is.
    static FileResult<Entry> fileEntryOf(const std::filesystem::path& path,
                                         Missing missing = Missing::refuse);

    // A folder's way, kept in plain memory for a signal handler: where it starts (the home, or the
    // folder itself outside it) and the names below that.
    struct Way {
        char start[PATH_MAX];
        char below[PATH_MAX];
    };
    // False when the path is too long to keep.
    static bool wayTo(const std::filesystem::path& folder, Way& way);
    // The same walk for a signal handler, making nothing and allocating nothing: the descriptor, or
    // -1 with errno set.
    static int openDescriptor(const Way& way) noexcept;

    // Where the person's folders begin. The foundation gives its home (the platform's HOME); a
    // program without it takes HOME of its process, else the user database's. A home that is the
    // root is none: nothing is walked from it.
    static void useHome(std::filesystem::path (*home)());
    static std::filesystem::path home();
    // Whether `path` is the home or below it, so that its folders are walked and judged.
    static bool walksFromHome(const std::filesystem::path& path);
};

} // namespace marlet::platform
