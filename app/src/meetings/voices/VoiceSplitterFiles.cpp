/*
 * Decides where the speaker-separation models live, which archive and digests count as the right
 * ones, and whether a folder on disk matches them. The archive, the file table and the endpoint
 * are read through one process-wide record guarded by a mutex, which a test can fill. Paths are
 * built from a support folder that callers pass in, with the version in the folder name. There are
 * two depths of checking: a quick look for the required names, and a full comparison of digests.
 */
#include "meetings/voices/VoiceSplitterFiles.hpp"

#include "common/AppIdentity.hpp"
#include "common/Log.hpp"
#include "models/Downloader.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/OwnFolder.hpp"

#include <algorithm>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

namespace marlet {

namespace fs = std::filesystem;
using platform::Files;
using platform::FileStatus;

namespace {

inline constexpr std::string_view pinnedVersion = "7eab74f3-1";
inline constexpr std::int64_t pinnedBytes = 18911943;

struct VoiceSplitterTestPin {
    std::mutex lock;
    std::optional<VoiceSplitterArtifact> artifact;
    VoiceSplitterManifest::Files files;
    std::string endpoint;
};

// A function-local static is built on first use, once even when several threads arrive together,
// so it does not depend on the initialization order of other files.
VoiceSplitterTestPin& voiceSplitterTestPin() {
    static VoiceSplitterTestPin pin;
    return pin;
}

} // namespace

// Version "7eab74f3-1" gives "voice-splitter-models-7eab74f3-1.tar.gz"; the installer uses the
// same name for the download address and the local file.
std::string VoiceSplitterArtifact::archiveName() const {
    return "voice-splitter-models-" + version + ".tar.gz";
}

std::string VoiceSplitterArtifact::downloadAddress() const {
    auto& pin = voiceSplitterTestPin();
    std::lock_guard guard(pin.lock);
    // Joined without a separator, so the endpoint has to bring its own trailing slash.
    return pin.endpoint.empty() ? std::string() : pin.endpoint + archiveName();
}

VoiceSplitterArtifact VoiceSplitterArtifact::pinned() {
    auto& pin = voiceSplitterTestPin();
    std::lock_guard guard(pin.lock);
    return pin.artifact.value_or(VoiceSplitterArtifact{std::string(pinnedVersion), {}, pinnedBytes});
}

const VoiceSplitterManifest::Files& VoiceSplitterManifest::files() {
    // The build pins no archive, so it has no file digests either; a test pins both.
    auto& pin = voiceSplitterTestPin();
    std::lock_guard guard(pin.lock);
    return pin.files;
}

namespace VoiceSplitter {

void useArtifactForTesting(VoiceSplitterArtifact artifact, VoiceSplitterManifest::Files files,
                           std::string endpoint) {
    auto& pin = voiceSplitterTestPin();
    std::lock_guard guard(pin.lock);
    pin.artifact = std::move(artifact);
    pin.files = std::move(files);
    pin.endpoint = std::move(endpoint);
}

fs::path supportDirectory() {
    if (Log::isAppBundleRuntime()) {
        return Files::home() / "Library/Application Support" / AppIdentity::supportDirectoryName() /
               "VoiceSplitter";
    }
    return Files::temporaryDirectory() / "marlet-voice-splitter";
}

fs::path toolURL() {
    return platform::Bundle::main().bundlePath() / toolPathInBundle;
}

bool isSupportedSystem() {
    return platform::Desktop::current().operatingSystemVersion().major > 13;
}

fs::path modelsDirectory(std::string_view version, const fs::path& support) {
    return support / ("models-" + std::string(version));
}

fs::path temporaryDirectory(const fs::path& support) {
    return support / "tmp";
}

bool isUsableDirectory(const fs::path& path) {
    // Below the home, what the person's own links lead to serves; in the shared temporary folder only
    // a real folder does, as anyone may have put a link there first.
    if (platform::OwnFolder::walksFromHome(path)) {
        auto folder = platform::OwnFolder::open(path);
        // A missing folder is usable because it can still be created; other errors, such as denied
        // access, make the path unusable.
        return folder || folder.error().isNotFound();
    }
    auto status = Files::status(path);
    if (!status) {
        return status.error().isNotFound();
    }
    return status->kind == FileStatus::Kind::directory;
}

std::optional<std::string> missingEntry(const fs::path& models) {
    for (auto entry : requiredEntries) {
        if (!Files::exists(models / modelsFolderName / entry)) {
            return std::string(entry);
        }
    }
    return std::nullopt;
}

// The version is part of the folder name, so models of another version are not found here and
// count as not installed.
std::optional<fs::path> installedModels(const VoiceSplitterArtifact& artifact, const fs::path& support) {
    if (!artifact.isPinned() || !isUsableDirectory(support)) {
        return std::nullopt;
    }
    auto models = modelsDirectory(artifact.version, support);
    if (missingEntry(models)) {
        return std::nullopt;
    }
    return models;
}

// Compares both ways: each file found must be in the table with its digest, and each key of the
// table must have been found. A missing root makes the walk fail and is reported as unreadable.
std::optional<std::string> verifyModels(const fs::path& models, const VoiceSplitterManifest::Files& files) {
    const auto root = models / modelsFolderName;
    std::vector<std::string> subPaths;
    std::error_code error;
    fs::recursive_directory_iterator walk(root, error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        subPaths.push_back(walk->path().lexically_relative(root).generic_string());
    }
    if (error) {
        return "the models directory cannot be read";
    }
    // Directory order is not fixed; sorting makes the first problem reported the same on each run.
    std::ranges::sort(subPaths);
    std::set<std::string, std::less<>> seen;
    for (const auto& subPath : subPaths) {
        // Judges the last part of the path alone, so a file inside a folder named "._x" is still
        // checked.
        if (isIgnoredName(subPath)) {
            continue;
        }
        auto status = Files::status(root / subPath);
        if (!status) {
            return subPath + " cannot be read";
        }
        // The table lists files, so folders are passed over; their contents come up as entries of
        // their own.
        if (status->kind == FileStatus::Kind::directory) {
            continue;
        }
        if (status->kind != FileStatus::Kind::regular) {
            return subPath + " is not a regular file";
        }
        auto wanted = files.find(subPath);
        if (wanted == files.end()) {
            return subPath + " is not a file of the models";
        }
        if (Downloader::fileSHA256(root / subPath) != wanted->second) {
            return subPath + " is not the pinned file";
        }
        seen.insert(subPath);
    }
    for (const auto& [key, digest] : files) {
        if (!seen.contains(key)) {
            return key + " is missing";
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> freeBytes(const fs::path& path) {
    auto folder = path;
    // Climbs to the nearest existing ancestor, as free space cannot be asked of a path that is not
    // there yet: with "/a/b" present and "/a/b/c/d" not, "/a/b" is measured. The other two
    // conditions end the loop at the root or at a relative path without a parent.
    while (!Files::exists(folder) && folder != folder.root_path() && folder.has_parent_path()) {
        folder = folder.parent_path();
    }
    auto free = Files::freeSpace(folder);
    if (!free) {
        return std::nullopt;
    }
    // Capped before the cast, so a huge unsigned count cannot turn into a negative number.
    return static_cast<std::int64_t>(std::min<std::uint64_t>(*free, INT64_MAX));
}

// Deletes nothing when the support path is unusable, for example a link in the shared temporary
// folder.
void removeModels(std::string_view version, const fs::path& support) {
    if (isUsableDirectory(support)) {
        removeQuietly(modelsDirectory(version, support));
    }
}

void removeTemporary(const fs::path& support) {
    if (isUsableDirectory(support)) {
        removeQuietly(temporaryDirectory(support));
    }
}

// The result is dropped, so a caller must not assume that the path is gone afterwards.
void removeQuietly(const fs::path& path) {
    (void)platform::Files::removeAll(path);
}

bool isIgnoredName(const fs::path& path) {
    auto name = path.filename().string();
    return name == ".DS_Store" || name.starts_with("._");
}

} // namespace VoiceSplitter
} // namespace marlet
