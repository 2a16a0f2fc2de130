/*
 * Carries settings, folders and temporary files stored under the former names over to the app's
 * own. `run` is the entry: it takes the three steps in turn and puts the count of each in the
 * report. Whatever already stands under the new name wins, so nothing there is overwritten. The
 * preferences are merged once and then guarded by a marker; the file steps have no marker and
 * simply find nothing to do when the old items are gone.
 */
#include "shell/IdentityMigration.hpp"

#include "common/AppIdentity.hpp"
#include "platform/foundation/Files.hpp"

namespace marlet::IdentityMigration {
namespace {

namespace fs = std::filesystem;

constexpr std::pair<std::string_view, std::string_view> folderPairs[] = {
    {"Library/Logs/Veltane", "Library/Logs/Marlet"},
    {"Library/Application Support/Veltane", "Library/Application Support/Marlet"},
};
// Each prefix has to begin with "veltane", since `migrateTemporaryFiles` cuts that many characters
// off a matching name.
constexpr std::string_view temporaryPrefixes[] = {"veltane_rec_", "veltane_hold_"};

// A move through the platform's one mover, its failure as an error code.
std::error_code move(const fs::path& from, const fs::path& to) {
    auto moved = platform::Files::rename(from, to);
    return moved ? std::error_code() : std::error_code(moved.error().code, std::generic_category());
}

// Looks at the path itself and does not follow a link, so a link whose target is gone still counts
// as an item in the way.
bool itemExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Follows links, unlike `itemExists`: a link to a folder counts as a folder here.
std::expected<bool, std::error_code> isDirectory(const fs::path& path) {
    std::error_code error;
    auto status = fs::status(path, error);
    if (error) {
        return std::unexpected(error);
    }
    return fs::is_directory(status);
}

// The whole list is gathered before it is returned, so callers can rename and remove entries
// without disturbing a running iterator. An error midway discards the partial list.
std::expected<std::vector<fs::path>, std::error_code> entries(const fs::path& folder) {
    std::error_code error;
    std::vector<fs::path> list;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        list.push_back(it->path());
    }
    if (error) {
        return std::unexpected(error);
    }
    return list;
}

// The marker travels in the same write as the merged values. If that write fails the marker is not
// stored either, and the next run tries the merge again.
int migratePreferences(platform::Defaults& defaults) {
    auto app = defaults.persistentDomain(AppIdentity::appBundleIdentifier);
    // A domain that cannot be read is never written back as if it were empty.
    if (!app || app->contains(markerKey)) {
        return 0;
    }
    auto [merged, added] = mergePreferences(loadLegacyDomains(legacyDomains, defaults), std::move(*app));
    if (!defaults.setPersistentDomain(AppIdentity::appBundleIdentifier, std::move(merged))) {
        return 0;
    }
    return added;
}

int migrateFolders() {
    int moved = 0;
    for (const auto& [from, to] : folderPairs) {
        // A pair that fails counts as 0, even when some of its items had moved, and does not keep
        // the next pair from its turn.
        moved += mergeFolder(platform::Files::home() / from, platform::Files::home() / to).value_or(0);
    }
    return moved;
}

// "/tmp" and the per-user temporary folder are one folder on this platform.
int migrateTemporaryFiles() {
    fs::path folder = platform::Files::temporaryDirectory();
    int renamed = 0;
    for (const auto& entry : entries(folder).value_or(std::vector<fs::path>{})) {
        std::string name = entry.filename().string();
        for (std::string_view prefix : temporaryPrefixes) {
            if (!name.starts_with(prefix)) {
                continue;
            }
            // Only the leading name changes: "veltane_rec_7.wav" loses its first 7 characters and
            // becomes "marlet_rec_7.wav".
            fs::path target = folder / ("marlet" + name.substr(std::string_view("veltane").size()));
            if (!itemExists(target)) {
                // An error code is true when it holds an error, so a failed rename adds 0 and the
                // loop goes on to the next file.
                renamed += move(entry, target) ? 0 : 1;
            }
            break;
        }
    }
    return renamed;
}

} // namespace

IdentityMigrationReport run(platform::Defaults& defaults) {
    // A process with another main bundle, such as a separate program linking this code, leaves the
    // data alone and reports zeros.
    if (AppIdentity::mainBundleIdentifier() != AppIdentity::appBundleIdentifier) {
        return {};
    }
    IdentityMigrationReport report;
    report.preferences = migratePreferences(defaults);
    report.paths = migrateFolders();
    report.temporaryFiles = migrateTemporaryFiles();
    return report;
}

// Calls itself for folders present on both sides. Say `from` holds a, b and the folder d, and `to`
// already holds b and d: a moves and counts 1, b stays in the source, and d is merged the same
// way, its own count added.
std::expected<int, std::error_code> mergeFolder(const fs::path& from, const fs::path& to) {
    if (!itemExists(from)) {
        return 0;
    }
    if (from.lexically_normal() == to.lexically_normal()) {
        return 0;
    }
    std::error_code error;
    if (!itemExists(to)) {
        // The rename needs the target's parent to exist. ENOTDIR stands in when the failure
        // carries no code, because an error code of 0 would read as success.
        if (auto made = platform::Files::createPrivateFolder(to.parent_path()); !made) {
            return std::unexpected(
                std::error_code(made.error().code ? made.error().code : ENOTDIR, std::generic_category()));
        }
        error = move(from, to);
        if (error) {
            return std::unexpected(error);
        }
        // A folder moved whole counts as one item, however many files it holds.
        return 1;
    }
    auto sourceIsDirectory = isDirectory(from);
    if (!sourceIsDirectory) {
        return std::unexpected(sourceIsDirectory.error());
    }
    // A plain file whose target exists stays where it is; the target wins.
    if (!*sourceIsDirectory) {
        return 0;
    }
    auto children = entries(from);
    if (!children) {
        return std::unexpected(children.error());
    }
    int moved = 0;
    for (const auto& child : *children) {
        fs::path target = to / child.filename();
        if (!itemExists(target)) {
            error = move(child, target);
            if (error) {
                // Children moved before the error stay moved. They are no longer in the source, so
                // a later run takes up only the rest.
                return std::unexpected(error);
            }
            ++moved;
            continue;
        }
        auto childIsDirectory = isDirectory(child);
        auto targetIsDirectory = isDirectory(target);
        if (!childIsDirectory || !targetIsDirectory) {
            return std::unexpected(!childIsDirectory ? childIsDirectory.error() : targetIsDirectory.error());
        }
        // When either side is not a folder, the child is left in the source, which also keeps the
        // source folder from being removed below.
        if (*childIsDirectory && *targetIsDirectory) {
            auto inner = mergeFolder(child, target);
            if (!inner) {
                return inner;
            }
            moved += *inner;
        }
    }
    // The source is listed afresh after the moves and goes only when nothing was left behind.
    // Inner merges remove their own emptied folders first, so a parent can turn out empty as well.
    if (auto left = entries(from); left && left->empty()) {
        (void)platform::Files::remove(from);
    }
    return moved;
}

std::pair<Dictionary, int> mergePreferences(const std::vector<Dictionary>& legacy, Dictionary app) {
    int added = 0;
    for (const Dictionary& domain : legacy) {
        for (const auto& [key, value] : domain) {
            // `try_emplace` leaves an existing key untouched, so the app's value beats the legacy
            // ones and an earlier legacy domain beats a later one. The order of `legacyDomains` is
            // therefore a ranking.
            if (app.try_emplace(migratedKey(key), value).second) {
                ++added;
            }
        }
    }
    // The marker is set even when no key was added, and it is not part of the count.
    app.insert_or_assign(std::string(markerKey), platform::Defaults::Value(true));
    return {std::move(app), added};
}

std::vector<Dictionary> loadLegacyDomains(std::span<const std::string_view> names,
                                          platform::Defaults& defaults) {
    std::vector<Dictionary> domains;
    for (std::string_view name : names) {
        domains.push_back(defaults.persistentDomain(name).value_or(Dictionary{}));
    }
    return domains;
}

// Only a leading prefix is replaced: "veltane.theme" becomes "marlet.theme", while "theme" comes
// back unchanged. A legacy key can thus meet one the app already has, which `mergePreferences`
// settles.
std::string migratedKey(std::string_view key) {
    constexpr std::string_view legacyPrefix = "veltane.";
    if (key.starts_with(legacyPrefix)) {
        return "marlet." + std::string(key.substr(legacyPrefix.size()));
    }
    return std::string(key);
}

} // namespace marlet::IdentityMigration
