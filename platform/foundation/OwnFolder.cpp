#include "platform/foundation/OwnFolder.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace marlet::platform {
namespace {

namespace fs = std::filesystem;
using Standing = FileError::Standing;

constexpr int stepFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int resolvedFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr mode_t privateFolderMode = 0700;
// As many links as the system itself follows in one path.
constexpr int mostLinks = 40;

// HOME of the process, else the user database's entry; none when neither names one.
fs::path processHome() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    std::vector<char> buffer(16 * 1024);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir) {
        return found->pw_dir;
    }
    return {};
}

std::atomic<fs::path (*)()> homeSource{&processHome};

// The person's group when it is theirs alone: named as they are and listing no one else, as a system
// that gives each user a group of their own makes it. A folder that group may write is still the
// person's alone. Looked up once, outside any signal handler, so the walk only reads it.
constexpr gid_t noGroup = static_cast<gid_t>(-1);
std::atomic<gid_t> ownGroup{noGroup};
std::once_flag ownGroupLookedUp;

gid_t lookUpOwnGroup() {
    std::vector<char> buffer(16 * 1024);
    passwd account{};
    passwd* user = nullptr;
    while (::getpwuid_r(::geteuid(), &account, buffer.data(), buffer.size(), &user) == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    if (user == nullptr) {
        return noGroup;
    }
    const std::string name = account.pw_name;
    const gid_t gid = account.pw_gid;
    group entry{};
    group* found = nullptr;
    while (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    if (found == nullptr || name != entry.gr_name) {
        return noGroup;
    }
    for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member) {
        if (name != *member) {
            return noGroup;
        }
    }
    return gid;
}

void lookUpOwnGroupOnce() {
    std::call_once(ownGroupLookedUp, [] { ownGroup = lookUpOwnGroup(); });
}

Standing stepStanding(const struct stat& info) {
    if (S_ISFIFO(info.st_mode)) {
        return Standing::fifo;
    }
    if (S_ISSOCK(info.st_mode)) {
        return Standing::socket;
    }
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        return Standing::device;
    }
    return Standing::file;
}

// Whether a folder or a link on the way is the person's own: theirs (or, above the home, root's) and
// one no one else may change. Above the home a folder of root's that everyone may write, but where
// only an entry's owner may rename or remove it (the sticky bit, as on the shared temporary folder),
// keeps the person's entries theirs; the step into one is judged on its own. Unknown when it passes.
Standing judged(const struct stat& info, bool belowHome) noexcept {
    const bool byRoot = !belowHome && info.st_uid == 0;
    if (info.st_uid != ::geteuid() && !byRoot) {
        return S_ISLNK(info.st_mode) ? Standing::otherUsersLink : Standing::otherUsersFolder;
    }
    // A link's own mode grants nothing; the folder it sits in decides who may change it.
    if (S_ISLNK(info.st_mode) || (byRoot && (info.st_mode & S_ISVTX) != 0)) {
        return Standing::unknown;
    }
    const bool othersWrite =
        (info.st_mode & S_IWOTH) != 0 || ((info.st_mode & S_IWGRP) != 0 && info.st_gid != ownGroup.load());
    return othersWrite ? Standing::writableByOthers : Standing::unknown;
}

// One walk from the home down, in plain memory so that a signal handler walks as the app does: the
// folder reached, the path that names it, and the names still to go, a link's target joining them at
// their front.
struct Walk {
    int at = -1;
    // Whether `at` is the home or a folder below it, and how far below.
    bool belowHome = true;
    std::size_t depth = 0;
    dev_t homeDevice = 0;
    ino_t homeInode = 0;
    char shown[PATH_MAX] = {};
    std::size_t shownLength = 0;
    char pending[2 * PATH_MAX] = {};
    std::size_t next = 0;
    std::size_t end = 0;
    // The caller's names end `pending`; only those may be made, never what a link's target names.
    std::size_t ownNames = 0;
    int links = 0;
    // Where it stopped: making a folder, or refusing what stood there.
    bool making = false;
    Standing standing = Standing::unknown;

    ~Walk() {
        if (at >= 0) {
            ::close(at);
        }
    }
};

bool fail(int code) noexcept {
    errno = code;
    return false;
}

bool setShown(Walk& walk, const char* path, std::size_t length) noexcept {
    if (length >= sizeof walk.shown) {
        return fail(ENAMETOOLONG);
    }
    std::memcpy(walk.shown, path, length);
    walk.shown[length] = '\0';
    walk.shownLength = length;
    return true;
}

// The shown path one name further down; false when it would be too long.
bool showDown(Walk& walk, const char* name, std::size_t length) noexcept {
    const bool atRoot = walk.shownLength == 1 && walk.shown[0] == '/';
    const std::size_t grown = walk.shownLength + (atRoot ? 0 : 1) + length;
    if (grown >= sizeof walk.shown) {
        return fail(ENAMETOOLONG);
    }
    if (!atRoot) {
        walk.shown[walk.shownLength++] = '/';
    }
    std::memcpy(walk.shown + walk.shownLength, name, length);
    walk.shownLength = grown;
    walk.shown[grown] = '\0';
    return true;
}

void showUp(Walk& walk) noexcept {
    while (walk.shownLength > 1 && walk.shown[walk.shownLength - 1] != '/') {
        --walk.shownLength;
    }
    if (walk.shownLength > 1) {
        --walk.shownLength;
    }
    walk.shown[walk.shownLength] = '\0';
}

// Stops on what stands at `name`, naming it.
bool refuse(Walk& walk, const char* name, Standing standing, int code) noexcept {
    (void)showDown(walk, name, std::strlen(name));
    walk.standing = standing;
    return fail(code);
}

// Moves the walk to the open folder `folder`, reached by a step down (or up, with `up`), once it is
// judged the person's own. False, with the walk where it was, otherwise.
bool enter(Walk& walk, int folder, bool up) noexcept {
    struct stat info {};
    if (::fstat(folder, &info) != 0) {
        const int code = errno;
        ::close(folder);
        return fail(code);
    }
    bool belowHome = walk.belowHome;
    std::size_t depth = walk.depth;
    if (info.st_dev == walk.homeDevice && info.st_ino == walk.homeInode) {
        belowHome = true;
        depth = 0;
    } else if (belowHome && up) {
        belowHome = depth > 0;
        depth = depth > 0 ? depth - 1 : 0;
    } else if (belowHome) {
        ++depth;
    }
    if (const Standing standing = judged(info, belowHome); standing != Standing::unknown) {
        ::close(folder);
        walk.standing = standing;
        return fail(EACCES);
    }
    ::close(walk.at);
    walk.at = folder;
    walk.belowHome = belowHome;
    walk.depth = depth;
    return true;
}

// Puts what the link `name` in the walk's folder leads to at the front of the names still to go, once
// the link is judged the person's own; an absolute target starts again from the root.
bool follow(Walk& walk, const char* name, const struct stat& link) noexcept {
    if (const Standing standing = judged(link, walk.belowHome); standing != Standing::unknown) {
        return refuse(walk, name, standing, EACCES);
    }
    if (++walk.links > mostLinks) {
        return refuse(walk, name, Standing::tooManyLinks, ELOOP);
    }
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(walk.at, name, target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) {
        const int code = length < 0 ? errno : length == 0 ? ENOENT : ENAMETOOLONG;
        (void)showDown(walk, name, std::strlen(name));
        return fail(code);
    }
    const auto size = static_cast<std::size_t>(length);
    const std::size_t rest = walk.end - walk.next;
    if (size + 1 + rest > sizeof walk.pending) {
        return fail(ENAMETOOLONG);
    }
    std::memmove(walk.pending + size + 1, walk.pending + walk.next, rest);
    std::memcpy(walk.pending, target, size);
    walk.pending[size] = '/';
    walk.next = 0;
    walk.end = size + 1 + rest;
    walk.ownNames = std::min(walk.ownNames, rest);
    if (target[0] != '/') {
        return true;
    }
    const int root = ::open("/", resolvedFlags);
    if (root < 0) {
        return fail(errno);
    }
    walk.belowHome = false;
    walk.depth = 0;
    (void)setShown(walk, "/", 1);
    return enter(walk, root, false);
}

// One name from the walk's folder: the folder it names, made when missing and asked, or what a link
// of the person's there leads to.
bool step(Walk& walk, const char* name, bool make) noexcept {
    if (std::strcmp(name, ".") == 0) {
        return true;
    }
    if (std::strcmp(name, "..") == 0) {
        showUp(walk);
        const int parent = ::openat(walk.at, "..", resolvedFlags);
        return parent >= 0 && enter(walk, parent, true);
    }
    int folder = ::openat(walk.at, name, stepFlags);
    if (folder < 0 && errno == ENOENT && make) {
        if (::mkdirat(walk.at, name, privateFolderMode) != 0 && errno != EEXIST) {
            walk.making = true;
            const int code = errno;
            (void)showDown(walk, name, std::strlen(name));
            return fail(code);
        }
        folder = ::openat(walk.at, name, stepFlags);
    }
    if (folder < 0) {
        const int code = errno;
        struct stat info {};
        if ((code == ELOOP || code == ENOTDIR) && ::fstatat(walk.at, name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(info.st_mode)) {
                return follow(walk, name, info);
            }
            if (!S_ISDIR(info.st_mode)) {
                return refuse(walk, name, stepStanding(info), ENOTDIR);
            }
        }
        (void)showDown(walk, name, std::strlen(name));
        return fail(code);
    }
    if (!showDown(walk, name, std::strlen(name))) {
        ::close(folder);
        return false;
    }
    return enter(walk, folder, false);
}

// Walks every name still to go; nothing is allocated.
bool walkOn(Walk& walk, bool make) noexcept {
    char name[NAME_MAX + 1];
    while (walk.next < walk.end) {
        const std::size_t start = walk.next;
        std::size_t stop = start;
        while (stop < walk.end && walk.pending[stop] != '/') {
            ++stop;
        }
        walk.next = stop < walk.end ? stop + 1 : stop;
        const std::size_t length = stop - start;
        if (length == 0) {
            continue;
        }
        if (length > NAME_MAX) {
            return fail(ENAMETOOLONG);
        }
        const bool own = start >= walk.end - walk.ownNames;
        std::memcpy(name, walk.pending + start, length);
        name[length] = '\0';
        if (!step(walk, name, make && own)) {
            return false;
        }
    }
    return true;
}

// Starts a walk in the open folder `home` (which stays open), shown as `shown`, with the
// '/'-separated `names` to go. False with errno set when it cannot start.
bool begin(Walk& walk, int home, const char* shown, const char* names) noexcept {
    struct stat info {};
    const std::size_t length = std::strlen(names);
    if (::fstat(home, &info) != 0 || !setShown(walk, shown, std::strlen(shown))) {
        return false;
    }
    if (length >= sizeof walk.pending) {
        return fail(ENAMETOOLONG);
    }
    walk.homeDevice = info.st_dev;
    walk.homeInode = info.st_ino;
    std::memcpy(walk.pending, names, length);
    walk.end = length;
    walk.ownNames = length;
    walk.at = ::fcntl(home, F_DUPFD_CLOEXEC, 0);
    return walk.at >= 0;
}

// The descriptor the walk reached, which it gives up.
int reached(Walk& walk) noexcept {
    const int folder = walk.at;
    walk.at = -1;
    return folder;
}

// The names from the home down to `path`, '/'-separated; none when `path` is not the home or below it,
// and for every path when there is no home but the root, which holds the system's folders too.
std::optional<std::string> namesBelow(const fs::path& home, const fs::path& path) {
    if (!home.is_absolute() || !path.is_absolute() || home == home.root_path()) {
        return std::nullopt;
    }
    auto named = [](const fs::path& part) { return !part.empty() && part != "." && part != "/"; };
    auto at = path.begin();
    for (const auto& part : home) {
        if (!named(part)) {
            continue;
        }
        while (at != path.end() && !named(*at)) {
            ++at;
        }
        if (at == path.end() || *at != part) {
            return std::nullopt;
        }
        ++at;
    }
    std::string names;
    for (; at != path.end(); ++at) {
        if (*at == "..") {
            return std::nullopt;
        }
        if (named(*at)) {
            names += (names.empty() ? "" : "/") + at->string();
        }
    }
    return names;
}

std::unexpected<FileError> folderFailure(std::string operation, const fs::path& path, int code = errno) {
    return std::unexpected(FileError{code, path, std::move(operation)});
}

// Makes `path` and its missing parents, as the system resolves them.
FileResult<void> makeResolved(const fs::path& path) {
    if (::mkdir(path.c_str(), privateFolderMode) == 0 || errno == EEXIST) {
        return {};
    }
    if (errno != ENOENT || !path.has_parent_path() || path.parent_path() == path) {
        return folderFailure("mkdir", path);
    }
    if (auto parent = makeResolved(path.parent_path()); !parent) {
        return parent;
    }
    if (::mkdir(path.c_str(), privateFolderMode) != 0 && errno != EEXIST) {
        return folderFailure("mkdir", path);
    }
    return {};
}

// A folder outside the home, or the home itself: as the system resolves its path.
FileResult<FileDescriptor> openResolved(const fs::path& path, OwnFolder::Missing missing) {
    FileDescriptor folder(::open(path.c_str(), resolvedFlags));
    if (!folder.valid() && errno == ENOENT && missing == OwnFolder::Missing::make) {
        if (auto made = makeResolved(path); !made) {
            return std::unexpected(made.error());
        }
        folder = FileDescriptor(::open(path.c_str(), resolvedFlags));
    }
    if (!folder.valid()) {
        return folderFailure(missing == OwnFolder::Missing::make ? "mkdir" : "open folder", path);
    }
    return folder;
}

} // namespace

void OwnFolder::useHome(fs::path (*home)()) {
    homeSource = home ? home : &processHome;
}

fs::path OwnFolder::home() {
    return homeSource.load()();
}

bool OwnFolder::walksFromHome(const fs::path& path) {
    return namesBelow(home().lexically_normal(), path.lexically_normal()).has_value();
}

namespace {

// The folder, and where the walk found it: the path through the links it followed.
FileResult<FileDescriptor> openWalked(const fs::path& path, OwnFolder::Missing missing, fs::path& walked) {
    const fs::path folder = path.empty() ? fs::path(".") : path.lexically_normal();
    const fs::path homePath = OwnFolder::home().lexically_normal();
    const auto below = namesBelow(homePath, folder);
    walked = folder;
    if (!below) {
        return openResolved(folder, missing);
    }
    lookUpOwnGroupOnce();
    // The home is the person's own, wherever a link of theirs puts it.
    auto home = openResolved(homePath, missing);
    if (!home) {
        return home;
    }
    auto walk = std::make_unique<Walk>();
    if (begin(*walk, home->get(), homePath.c_str(), below->c_str()) &&
        walkOn(*walk, missing == OwnFolder::Missing::make)) {
        walked = fs::path(walk->shown);
        return FileDescriptor(reached(*walk));
    }
    const int code = errno;
    const fs::path at = walk->shownLength > 0 ? fs::path(walk->shown) : homePath / *below;
    if (walk->standing != Standing::unknown) {
        return std::unexpected(
            FileError{code, at, "open folder", FileError::Refusal::notOwnFolder, walk->standing});
    }
    return folderFailure(walk->making ? "mkdir" : "open folder", at, code);
}

} // namespace

FileResult<FileDescriptor> OwnFolder::open(const fs::path& path, Missing missing) {
    fs::path walked;
    return openWalked(path, missing, walked);
}

FileResult<OwnFolder::Entry> OwnFolder::entryOf(const fs::path& path, Missing missing) {
    const fs::path normal = path.lexically_normal();
    std::string name = normal.filename().string();
    if (name.empty() || name == "." || name == "..") {
        return folderFailure("open", path, EISDIR);
    }
    fs::path walked;
    auto folder =
        openWalked(normal.has_parent_path() ? normal.parent_path() : fs::path("."), missing, walked);
    if (!folder) {
        return std::unexpected(folder.error());
    }
    fs::path at = walked / name;
    return Entry{std::move(*folder), std::move(name), std::move(at)};
}

FileResult<OwnFolder::Entry> OwnFolder::fileEntryOf(const fs::path& path, Missing missing) {
    fs::path at = path;
    for (int links = 0;; ++links) {
        auto entry = entryOf(at, missing);
        struct stat info {};
        if (!entry || ::fstatat(entry->folder.get(), entry->name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(info.st_mode)) {
            if (entry) {
                entry->throughLink = links > 0;
            }
            return entry;
        }
        const Standing standing = info.st_uid != ::geteuid() && info.st_uid != 0 ? Standing::otherUsersLink
                                  : links == mostLinks                           ? Standing::tooManyLinks
                                                                                 : Standing::unknown;
        if (standing != Standing::unknown) {
            return std::unexpected(FileError{standing == Standing::tooManyLinks ? ELOOP : EACCES, entry->path,
                                             "open", FileError::Refusal::notOwnFile, standing});
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlinkat(entry->folder.get(), entry->name.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) {
            return folderFailure("readlink", entry->path, length < 0 ? errno : ENAMETOOLONG);
        }
        const fs::path named(std::string(target, static_cast<std::size_t>(length)));
        // Read from where the walk found the link, so a relative link climbs out of the folder it
        // stands in, not out of the name it was reached by.
        at = (named.is_absolute() ? named : entry->path.parent_path() / named).lexically_normal();
        // What a link names must be there already, as for a link on the way.
        missing = Missing::refuse;
    }
}

bool OwnFolder::wayTo(const fs::path& folder, Way& way) {
    lookUpOwnGroupOnce();
    const fs::path normal = folder.lexically_normal();
    const fs::path homePath = home().lexically_normal();
    const auto below = namesBelow(homePath, normal);
    const std::string start = below ? homePath.string() : normal.string();
    const std::string names = below.value_or("");
    if (start.size() >= sizeof way.start || names.size() >= sizeof way.below) {
        return false;
    }
    std::memcpy(way.start, start.c_str(), start.size() + 1);
    std::memcpy(way.below, names.c_str(), names.size() + 1);
    return true;
}

int OwnFolder::openDescriptor(const Way& way) noexcept {
    const int start = ::open(way.start, resolvedFlags);
    if (start < 0) {
        return -1;
    }
    Walk walk;
    const bool walked = begin(walk, start, way.start, way.below) && walkOn(walk, false);
    const int code = errno;
    ::close(start);
    errno = code;
    return walked ? reached(walk) : -1;
}

} // namespace marlet::platform
