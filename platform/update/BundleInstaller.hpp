#pragma once

#include "platform/foundation/Handover.hpp"
#include "platform/update/UpdateError.hpp"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform::update {

// Puts an unpacked bundle in the place of the running one as a handover in which the bundle at the
// place is always one that came up, and the version it replaced stays until the new one has run: the
// new copy is started from where it was staged, says it came up once its launch has passed everything
// that can fail without the single-instance lock, and only once it holds that lock does its bundle
// change places with the old one, in one step. The old one then waits in the staging folder, beside
// the place, while the new version is on trial; once the new one's launch ran (Handover::Timing) it
// goes. A launch that finds a trial whose copy did not run (it died, or never got past the exchange)
// puts the old version back in one exchange and keeps the new one aside, in a folder of its own beside
// the place, for the person's report. Whatever stops it on the way, the place keeps a whole bundle.
namespace BundleInstaller {

// The name of a staging folder beside the place begins so.
inline constexpr std::string_view stagingPrefix = ".marlet-update-";
// The name of the folder beside the place that keeps a new version that did not run begins so; one is
// kept, the latest.
inline constexpr std::string_view asidePrefix = ".marlet-failed-update-";
// The note in a staging folder that says it holds a trial, and in an aside folder what went wrong.
inline constexpr std::string_view trialNote = "trial.json";
inline constexpr std::string_view asideNote = "failed.json";

// The bundle named `name` in `unpacked`, when its Info dictionary carries `version` and the executable
// it names, its links followed, does not lead out of it.
std::expected<std::filesystem::path, UpdateError> stagedBundle(const std::filesystem::path& unpacked,
                                                               const std::filesystem::path& name,
                                                               const std::string& version);

// The version a bundle's Info dictionary names; none when it names none or cannot be read.
std::optional<std::string> versionOf(const std::filesystem::path& bundle);
// Where the bundle `running` belongs: the place beside its staging folder when it runs from one, else
// where it is.
std::filesystem::path placeOf(const std::filesystem::path& running);

// A new version on trial at the place, and the version it replaces.
struct Trial {
    std::string version;
    std::string replaces;
    // Its copy quit in order before its launch ran: the next launch of it goes on with the trial.
    bool quit = false;

    bool operator==(const Trial&) const = default;
};

// In the new copy, once it holds the lock: the trial is noted in the staging folder `running` stands
// in, then its bundle and the one at `place` change places in one step, so the place holds the bundle
// that came up and the replaced one stands where the new one was staged, kept there until the trial
// ends. Why not, when they could not: both then stay whole where they are, and no trial is left noted.
std::expected<void, std::string> takePlace(const std::filesystem::path& running,
                                           const std::filesystem::path& place, const Trial& trial);

// A trial found beside the place: its staging folder, its note, and whether the new version holds the
// place (else the copy on trial ended between its note and the exchange, and the new version still
// stands in the staging folder).
struct Found {
    std::filesystem::path staging;
    Trial trial;
    bool placed = false;

    // The bundle in the staging folder.
    std::filesystem::path stagedBundle(const std::filesystem::path& place) const;
};
// The trial beside `place`, when a staging folder notes one that what stands where agrees with.
std::optional<Found> findTrial(const std::filesystem::path& place);
// The note written again with `quit`.
std::expected<void, std::string> noteQuit(const Found& found, bool quit);
// The trial ran: its note goes, so nothing can bring the replaced version back; the staging folder
// is then a leftover like any other.
std::expected<void, std::string> endTrial(const Found& found);

// What a launch keeps of a new version that did not run, for the person to hear of once.
struct SetAside {
    std::filesystem::path folder;
    Trial trial;
    // How its copy ended, as its keeper saw it; none when no keeper saw it (the launch that found the
    // trial was started by the person).
    std::optional<Handover::Failure> failure;
    bool told = false;
};
// Puts the replaced version back at the place in one exchange, when the new one holds it, and keeps
// the staging folder, with the new version in it, aside under its own name; the one kept aside before
// goes. Why not, when they could not: what could not move stays where it is.
std::expected<SetAside, std::string> putBack(const Found& found, const std::filesystem::path& place,
                                             const std::optional<Handover::Failure>& failure);
// The new version kept aside beside `place`, when there is one.
std::optional<SetAside> setAside(const std::filesystem::path& place);
// Notes that the person was told of it.
std::expected<void, std::string> noteTold(const SetAside& aside);

// What an interrupted or finished update left beside the place: a staging folder, the version of the
// bundle it held, and why it could not go when it could not.
struct Leftover {
    std::filesystem::path folder;
    std::optional<std::string> version;
    std::optional<std::string> failure;
};
// At every launch that holds the lock: every staging folder beside `place` goes, but `kept` (the one a
// new copy runs from, or the one a trial keeps the replaced version in). What was found.
std::vector<Leftover> clearLeftovers(const std::filesystem::path& place, const std::filesystem::path& kept);

} // namespace BundleInstaller
} // namespace marlet::platform::update
