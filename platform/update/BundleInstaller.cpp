/*
 * Moves a bundle update through the folders beside the installed bundle, keeping its whole state
 * on disk so that a later launch can pick it up. A staged bundle is checked first, then takePlace
 * writes a note and exchanges it with the bundle at the place. A later launch calls findTrial,
 * which compares the note with the versions actually standing in both spots, and then closes the
 * trial with endTrial or reverses it with putBack. After putBack, setAside and noteTold work on
 * the second kind of note, in the aside folder. Folder name prefixes and the two note files are
 * the only link between these calls.
 */
#include "platform/update/BundleInstaller.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"

#include <algorithm>

namespace marlet::platform::update::BundleInstaller {

namespace {

namespace fs = std::filesystem;

// A note is a few names; a larger file is none of ours.
constexpr std::size_t noteLimit = 4096;

// Both paths are made canonical first, so a link inside the bundle is judged by its target. For a
// bundle /a/B.app, an executable resolving to /a/B.app/Contents/x gives "Contents/x" and stays in,
// while /usr/bin/x gives "../../usr/bin/x" and leads out.
bool leadsOut(const fs::path& executable, const fs::path& bundle) {
    std::error_code error;
    const fs::path inside = fs::canonical(bundle, error);
    const fs::path resolved = error ? fs::path() : fs::canonical(executable, error);
    // One that cannot be followed is missing, which its start shows.
    if (error) {
        return false;
    }
    const fs::path relative = resolved.lexically_relative(inside);
    return relative.empty() || *relative.begin() == "..";
}

// Whether `path` is `folder` or lies below it, by their names.
bool within(const fs::path& path, const fs::path& folder) {
    // Compares path components, not text, so "/a/bc" is not taken to lie below "/a/b". Equal paths
    // give "." and count as within; an absolute path against a relative one gives an empty result
    // and does not.
    const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

// A bare name such as "B.app" has an empty parent, which stands for the current folder.
fs::path besideOf(const fs::path& place) {
    const fs::path beside = place.parent_path();
    return beside.empty() ? fs::path(".") : beside;
}

// The folders beside `place` whose names begin with `prefix`, links and files left out, in name order.
std::vector<fs::path> foldersBeside(const fs::path& place, std::string_view prefix) {
    std::vector<fs::path> found;
    const fs::path beside = besideOf(place);
    // A folder that cannot be listed counts as empty, so callers then find no trial, no aside
    // folder and no leftovers.
    for (const auto& name : Files::list(beside).value_or(std::vector<std::string>{})) {
        std::error_code error;
        // symlink_status does not follow links, so a link with a matching name is never handed to
        // a caller that deletes or moves what it gets.
        if (name.starts_with(prefix) && fs::is_directory(fs::symlink_status(beside / name, error))) {
            found.push_back(beside / name);
        }
    }
    return found;
}

// A missing file, bad JSON and JSON that is not an object all give none; callers skip such a
// folder instead of failing.
std::optional<Json> readNote(const fs::path& path) {
    auto text = Files::read(path, noteLimit, Files::Accept::ownFile);
    auto note = text ? parseJson(*text) : std::unexpected(JsonError{});
    return note && note->is_object() ? std::optional(std::move(*note)) : std::nullopt;
}

std::expected<void, std::string> writeNote(const fs::path& path, const Json& note) {
    if (auto written = Files::writeAtomically(path, dumpJson(note)); !written) {
        return std::unexpected(written.error().message());
    }
    return {};
}

Json trialJson(const Trial& trial) {
    return Json{{"version", trial.version}, {"replaces", trial.replaces}, {"quit", trial.quit}};
}

// Reads trial notes and aside notes alike. Both versions are required, while a missing "quit"
// reads as false, which matters because asideJson takes that key out.
std::optional<Trial> trialFrom(const Json& note) {
    auto version = jsonString(note, "version");
    auto replaces = jsonString(note, "replaces");
    if (!version || !replaces) {
        return std::nullopt;
    }
    return Trial{*version, *replaces, jsonBool(note, "quit").value_or(false)};
}

// A version as part of a folder's name: what a name may not hold is left out.
std::string nameSafe(std::string_view version) {
    std::string safe;
    for (char c : version) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           c == '.' || c == '-' || c == '_';
        // Each byte outside the plain set becomes an underscore, so "1.2/3" gives "1.2_3" and a
        // separator can't add a path level. The result is cut at 64 bytes.
        safe += plain ? c : '_';
    }
    return safe.empty() ? "unknown" : safe.substr(0, 64);
}

// The keys "failure" and "code" are written together or not at all; setAside relies on the first
// to decide whether it reads the second.
Json asideJson(const SetAside& aside) {
    Json note = trialJson(aside.trial);
    note.erase("quit");
    note["told"] = aside.told;
    if (aside.failure) {
        note["failure"] = std::string(Handover::Failure::kindNames.rawValue(aside.failure->kind));
        note["code"] = aside.failure->code;
    }
    return note;
}

} // namespace

// The staged entry must be a real folder, not a link to one, and its version must equal the wanted
// one exactly. A bundle that can't be opened has no version and fails that comparison, so the
// executable check below works on an opened bundle.
std::expected<fs::path, UpdateError> stagedBundle(const fs::path& unpacked, const fs::path& name,
                                                  const std::string& version) {
    const auto staged = unpacked / name;
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(staged, error))) {
        return std::unexpected(
            UpdateError::of(UpdateErrorCode::bundleVersion, "no " + name.string() + " inside"));
    }
    auto bundle = Bundle::open(staged);
    auto carried = bundle ? jsonString(bundle->infoDictionary(), "CFBundleShortVersionString") : std::nullopt;
    if (carried != version) {
        return std::unexpected(
            UpdateError::of(UpdateErrorCode::bundleVersion, carried.value_or("no version")));
    }
    // Once the old bundle is gone, a new one that starts a program outside itself would start nothing.
    if (auto executable = bundle->executablePath(); executable && leadsOut(*executable, staged)) {
        return std::unexpected(
            UpdateError::of(UpdateErrorCode::unsafeEntry, "the bundle's executable leads out of it"));
    }
    return staged;
}

std::optional<std::string> versionOf(const fs::path& bundle) {
    auto opened = Bundle::open(bundle);
    return opened ? jsonString(opened->infoDictionary(), "CFBundleShortVersionString") : std::nullopt;
}

// Goes by names alone and reads nothing from disk. "/Apps/.marlet-update-7/unpacked/B.app" gives
// "/Apps/B.app", and the same holds below an aside folder; both the "unpacked" level and the
// prefix must match, else the path comes back unchanged.
fs::path placeOf(const fs::path& running) {
    const fs::path unpacked = running.parent_path();
    const fs::path staging = unpacked.parent_path();
    const std::string folder = staging.filename().string();
    if (unpacked.filename() == "unpacked" &&
        (folder.starts_with(stagingPrefix) || folder.starts_with(asidePrefix))) {
        return staging.parent_path() / running.filename();
    }
    return running;
}

fs::path Found::stagedBundle(const fs::path& place) const {
    return staging / "unpacked" / place.filename();
}

// The note must come before the exchange. If the process ends between the two, findTrial still
// sees the new version staged and reports an unplaced trial; with the order turned round, the new
// version could hold the place with nothing noting what it replaced.
std::expected<void, std::string> takePlace(const fs::path& running, const fs::path& place,
                                           const Trial& trial) {
    // Two levels up from staging/unpacked/name is the staging folder, so `running` must have that
    // shape.
    const fs::path note = running.parent_path().parent_path() / trialNote;
    if (auto noted = writeNote(note, trialJson(trial)); !noted) {
        return std::unexpected("note the trial: " + noted.error());
    }
    if (auto exchanged = Files::exchange(running, place); !exchanged) {
        (void)Files::remove(note);
        return std::unexpected(exchanged.error().message());
    }
    return {};
}

// The note alone is not believed. With a note of 2.0 replacing 1.9, 1.9 staged and 2.0 at the
// place means the exchange happened; 2.0 staged and 1.9 at the place means it did not. Any other
// pairing, an unreadable version included, is passed over, and the first match in name order is
// returned.
std::optional<Found> findTrial(const fs::path& place) {
    const auto atPlace = versionOf(place);
    for (const auto& staging : foldersBeside(place, stagingPrefix)) {
        auto note = readNote(staging / trialNote);
        auto trial = note ? trialFrom(*note) : std::nullopt;
        if (!trial) {
            continue;
        }
        Found found{staging, *trial, false};
        const auto staged = versionOf(found.stagedBundle(place));
        if (staged == trial->replaces && atPlace == trial->version) {
            found.placed = true;
            return found;
        }
        if (staged == trial->version && atPlace == trial->replaces) {
            return found;
        }
    }
    return std::nullopt;
}

// Changes the note on disk only; the caller's `found` keeps its earlier value.
std::expected<void, std::string> noteQuit(const Found& found, bool quit) {
    Trial trial = found.trial;
    trial.quit = quit;
    return writeNote(found.staging / trialNote, trialJson(trial));
}

std::expected<void, std::string> endTrial(const Found& found) {
    if (auto removed = Files::remove(found.staging / trialNote); !removed) {
        return std::unexpected(removed.error().message());
    }
    return {};
}

std::expected<SetAside, std::string> putBack(const Found& found, const fs::path& place,
                                             const std::optional<Handover::Failure>& failure) {
    // An unplaced trial already has the old version at the place, and exchanging then would
    // install the new one. This also lets a second call, after an interrupted first one, skip the
    // exchange that was done.
    if (found.placed) {
        if (auto exchanged = Files::exchange(found.stagedBundle(place), place); !exchanged) {
            return std::unexpected(exchanged.error().message());
        }
    }
    // The staging folder, the new version in it, keeps its note until it stands aside, so a launch that
    // ends on the way finds the trial again and goes on from here.
    for (const auto& earlier : foldersBeside(place, asidePrefix)) {
        (void)Files::removeAll(earlier);
    }
    // The folder name depends on the version alone, so a version that fails twice asks for the
    // same name again; the earlier folders are removed above for that reason too.
    SetAside aside{besideOf(place) / (std::string(asidePrefix) + nameSafe(found.trial.version)), found.trial,
                   failure, false};
    if (auto moved = Files::rename(found.staging, aside.folder); !moved) {
        return std::unexpected(moved.error().message());
    }
    (void)writeNote(aside.folder / asideNote, asideJson(aside));
    (void)Files::remove(aside.folder / trialNote);
    return aside;
}

// Returns the first aside folder, in name order, whose note can be read. A failure kind that does
// not parse leaves `failure` empty, and a missing code reads as 0.
std::optional<SetAside> setAside(const fs::path& place) {
    for (const auto& folder : foldersBeside(place, asidePrefix)) {
        auto note = readNote(folder / asideNote);
        auto trial = note ? trialFrom(*note) : std::nullopt;
        if (!trial) {
            continue;
        }
        SetAside aside{folder, *trial, std::nullopt, jsonBool(*note, "told").value_or(false)};
        if (auto kind = Handover::Failure::kindNames.parse(jsonString(*note, "failure").value_or(""))) {
            aside.failure = Handover::Failure{*kind, static_cast<int>(jsonInt(*note, "code").value_or(0))};
        }
        return aside;
    }
    return std::nullopt;
}

// Rewrites the whole note from `aside`, so the value passed in must still carry the trial and
// failure that setAside or putBack returned.
std::expected<void, std::string> noteTold(const SetAside& aside) {
    SetAside told = aside;
    told.told = true;
    return writeNote(aside.folder / asideNote, asideJson(told));
}

// `kept` may be a staging folder or a path below it; an empty one spares nothing.
std::vector<Leftover> clearLeftovers(const fs::path& place, const fs::path& kept) {
    std::vector<Leftover> found;
    for (const auto& folder : foldersBeside(place, stagingPrefix)) {
        if (!kept.empty() && within(kept, folder)) {
            continue;
        }
        // The version has to be read before the removal, as the bundle goes with the folder. A
        // failed removal is recorded in the entry and the loop carries on.
        Leftover leftover{folder, versionOf(folder / "unpacked" / place.filename()), std::nullopt};
        if (auto removed = Files::removeAll(folder); !removed) {
            leftover.failure = removed.error().message();
        }
        found.push_back(std::move(leftover));
    }
    return found;
}

} // namespace marlet::platform::update::BundleInstaller
