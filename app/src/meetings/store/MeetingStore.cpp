/*
 * Decides where meetings live on disk, and makes, names, renames and lists their folders. A
 * meeting begins in create, which checks the root, picks a free name and writes the first record;
 * finish later adds the app to the record and the folder name under the record's lock, and notes
 * the move for movedTo. Names pass through cleanTitle, folderName and uniqueName in that order.
 * The paths and the table of moves are shared through the platform object, the moves behind a
 * mutex.
 */
#include "meetings/store/MeetingStore.hpp"

#include "common/AppIdentity.hpp"
#include "common/LocalTime.hpp"
#include "common/Log.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/store/MeetingRecordLock.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace marlet::MeetingStore {

using platform::Files;
namespace fs = std::filesystem;

namespace {

// The paths are decided at first use, once for the life of the platform.
struct StorePaths {
    fs::path root;
    fs::path legacy;
    bool rootInSharedFolder = false;
    std::once_flag refusalLogged;

    StorePaths() {
        bool bundle = Log::isAppBundleRuntime();
        // Outside the bundle the root's surroundings count as shared, which makes ensureRoot check
        // who owns it and create refuse to go on without it.
        rootInSharedFolder = !bundle;
        root = bundle ? Files::home() / "Library/Application Support" / AppIdentity::supportDirectoryName() /
                            "Meetings"
                      : Files::temporaryDirectory() / "marlet-meetings";
        legacy = fs::path(Log::directory()) / "meetings";
    }
};

StorePaths& storePaths() {
    return platform::Platform::current().shared<StorePaths>();
}

// The folders `finish` moved, first name to the new one.
struct MovedFolders {
    std::mutex mutex;
    std::map<fs::path, fs::path> moves;
};

MovedFolders& movedFolders() {
    return platform::Platform::current().shared<MovedFolders>();
}

bool entryExists(const fs::path& path) {
    return Files::exists(path);
}

// Outside the bundle the root sits in the temporary folder; another user, or a link planted there,
// must never receive the recordings.
bool rootIsOurs(const fs::path& root) {
    auto status = Files::status(root);
    auto mode = Files::mode(root);
    // The mode must equal the private one exactly; a status or mode that cannot be read counts as
    // a refusal.
    return status && status->kind == platform::FileStatus::Kind::directory && status->owner == ::geteuid() &&
           mode && *mode == Files::privateFolderMode;
}

std::filesystem::filesystem_error storeFileError(const platform::FileError& error) {
    // An error without a code becomes EACCES, since code 0 would read as success in the exception.
    return fs::filesystem_error(error.operation, error.path,
                                std::error_code(error.code ? error.code : EACCES, std::generic_category()));
}

} // namespace

bool Folder::hasTranscript() const {
    return entryExists(url / transcriptFileName);
}
bool Folder::hasNotes() const {
    return entryExists(url / notesFileName);
}
bool Folder::hasSummary() const {
    return entryExists(url / summaryFileName);
}
bool Folder::hasAudio() const {
    return entryExists(micURL()) || entryExists(systemURL());
}

std::int64_t Folder::audioBytes() const {
    std::int64_t total = 0;
    for (const auto& path : {micURL(), systemURL()}) {
        std::error_code error;
        auto size = fs::file_size(path, error);
        // On failure file_size returns the largest value of its type, which would spoil the sum,
        // so the error is looked at before the size.
        total += error ? 0 : static_cast<std::int64_t>(size);
    }
    return total;
}

fs::path rootPath() {
    return storePaths().root;
}

fs::path legacyPath() {
    return storePaths().legacy;
}

bool ensureRoot() {
    auto& paths = storePaths();
    auto made = Files::createPrivateFolder(paths.root);
    // In the bundle a root that already exists will do, even when the call to make it failed.
    // Elsewhere the result of that call is ignored and rootIsOurs judges what is there.
    if (!paths.rootInSharedFolder) {
        return made.has_value() || Files::isDirectory(paths.root);
    }
    if (rootIsOurs(paths.root)) {
        return true;
    }
    std::call_once(paths.refusalLogged, [&] {
        Log::write("⚠ meeting: " + paths.root.string() +
                   " is not this user's own private folder - no meeting is stored there");
    });
    return false;
}

std::optional<std::string> cleanTitle(const std::optional<std::string>& title) {
    if (!title) {
        return std::nullopt;
    }
    std::string replaced;
    for (char c : *title) {
        // The replaced characters are all ASCII, so going byte by byte leaves multi-byte UTF-8
        // characters whole: "a/b" becomes "a-b".
        replaced += titleReplacedCharacters.find(c) == std::string_view::npos ? c : '-';
    }
    std::string trimmed(platform::Text::trimmed(replaced));
    if (trimmed.empty()) {
        return std::nullopt;
    }
    // Counted in graphemes, so the cut at 40 does not split an accented letter or an emoji made of
    // several code points.
    auto characters = platform::Text::graphemes(trimmed);
    if (characters.size() <= maximumTitleCharacters) {
        return trimmed;
    }
    std::string cut;
    for (std::size_t i = 0; i < maximumTitleCharacters; ++i) {
        cut += characters[i];
    }
    return cut;
}

std::string folderName(platform::Date date, const std::optional<std::string>& title) {
    std::string name = LocalTime::format(date, "%Y-%m-%d %H-%M");
    if (auto cleaned = cleanTitle(title)) {
        name += " " + *cleaned;
    }
    return name;
}

std::string uniqueName(const std::string& base, const fs::path& folder) {
    if (!entryExists(folder / base)) {
        return base;
    }
    for (int number = 2; number <= 99; ++number) {
        std::string name = base + " (" + std::to_string(number) + ")";
        if (!entryExists(folder / name)) {
            return name;
        }
    }
    return base + " (" + platform::Crypto::uuidString().substr(0, 8) + ")";
}

Folder create(platform::Date started, const std::optional<std::string>& app) {
    // In the bundle a failed root does not stop here; it is left to the making of the meeting's
    // folder below, whose failure throws with its own error.
    if (!ensureRoot() && storePaths().rootInSharedFolder) {
        throw fs::filesystem_error("the meetings root may not take recordings", rootPath(),
                                   std::make_error_code(std::errc::permission_denied));
    }
    fs::path root = rootPath();
    Folder folder{root / uniqueName(folderName(started, app), root)};
    if (auto made = Files::createPrivateFolder(folder.url); !made) {
        throw storeFileError(made.error());
    }
    writeMeta(Meta::fresh(started, app), folder);
    return folder;
}

Folder finish(const Folder& folder, const std::optional<std::string>& app) {
    auto cleaned = cleanTitle(app);
    if (!cleaned) {
        return folder;
    }
    // Held from reading the record until the renamed folder has its new one, so no other holder's
    // change falls between. An flock belongs to the open folder and not to its path, so the rename
    // does not release it.
    auto lock = lockRecord(folder);
    // Renamed only after the record meta.json itself holds, never after its last good copy.
    auto meta = readStoredMeta(folder);
    // A record that already names an app is left alone, so a repeated call neither renames the
    // folder twice nor replaces the app.
    if (!meta || meta->app) {
        return folder;
    }
    fs::path parent = folder.url.parent_path();
    // The new name is built from the record's start time, not from the old folder name, and the
    // folder stays under the same parent.
    Folder moved{parent / uniqueName(folderName(meta->started, cleaned), parent)};
    meta->app = cleaned;
    auto renamed = Files::rename(folder.url, moved.url);
    if (!renamed) {
        Log::write("meeting: could not rename the folder (" + renamed.error().message() + ")");
        // The app is still recorded under the old folder name; a later call then finds it set and
        // does not try the rename again.
        writeMeta(*meta, folder);
        return folder;
    }
    writeMeta(*meta, moved);
    auto& folders = movedFolders();
    std::lock_guard guard(folders.mutex);
    folders.moves[folder.url] = moved.url;
    return moved;
}

std::optional<Folder> movedTo(const Folder& folder) {
    auto& folders = movedFolders();
    std::lock_guard guard(folders.mutex);
    // Paths are compared without being resolved, so ask with the path that finish was given.
    auto found = folders.moves.find(folder.url);
    return found == folders.moves.end() ? std::nullopt : std::optional(Folder{found->second});
}

std::string standardizedPath(const std::filesystem::path& folder) {
    // Works on the path's text without following links. "/a/x/../b/" becomes "/a/b/", whose file
    // name is empty, so the step to the parent yields "/a/b".
    auto standard = std::filesystem::absolute(folder).lexically_normal();
    if (standard.filename().empty()) {
        standard = standard.parent_path();
    }
    return standard.string();
}

std::vector<Folder> folders(const fs::path& root) {
    auto names = Files::list(root);
    if (!names) {
        return {};
    }
    std::vector<std::string> kept;
    for (auto& name : *names) {
        // A link is no meeting: what is done to a folder (retention, the Trash) stays in the root.
        auto status = Files::status(root / name);
        if (!name.starts_with(".") && status && status->kind == platform::FileStatus::Kind::directory) {
            kept.push_back(std::move(name));
        }
    }
    // Names made by folderName begin with zero-padded year, month, day, hour and minute, so
    // descending text order puts the newest first.
    std::ranges::sort(kept, std::greater<>());
    std::vector<Folder> result;
    result.reserve(kept.size());
    for (const auto& name : kept) {
        result.push_back(Folder{root / name});
    }
    return result;
}

std::vector<Folder> foldersWithoutTranscript(const fs::path& root) {
    std::vector<Folder> result;
    for (auto& folder : folders(root)) {
        // Either of the two recordings is enough, and an empty file counts too, as hasAudio looks
        // just for existence.
        if (folder.hasAudio() && !folder.hasTranscript()) {
            result.push_back(std::move(folder));
        }
    }
    return result;
}

} // namespace marlet::MeetingStore
