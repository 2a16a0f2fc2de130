#pragma once

#include "platform/update/UpdateError.hpp"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform::update {

// Puts an unpacked bundle in the place of the running one as a handover in which the bundle at the
// place is always one that came up: the new copy is started from where it was staged, says it came up
// once its launch has passed everything that can fail without the single-instance lock, and only once
// it holds that lock does its bundle change places with the old one, in one step. Whatever stops it on
// the way, the place keeps the old bundle whole, and what an update left beside it is cleared by the
// next launch that holds the lock.
namespace BundleInstaller {

// The name of a staging folder beside the place begins so.
inline constexpr std::string_view stagingPrefix = ".marlet-update-";

// The bundle named `name` in `unpacked`, when its Info dictionary carries `version` and the executable
// it names, its links followed, does not lead out of it.
std::expected<std::filesystem::path, UpdateError> stagedBundle(const std::filesystem::path& unpacked,
                                                               const std::filesystem::path& name,
                                                               const std::string& version);

// In the new copy, once it holds the lock: its bundle `running` and the one at `place` change places in
// one step, so the place holds the bundle that came up and the old one stands where the new one was
// staged, for the clearing to take. Why not, when they could not: both then stay whole where they are.
std::expected<void, std::string> takePlace(const std::filesystem::path& running,
                                           const std::filesystem::path& place);

// What an interrupted or finished update left beside the place: a staging folder, the version of the
// bundle it held, and why it could not go when it could not.
struct Leftover {
    std::filesystem::path folder;
    std::optional<std::string> version;
    std::optional<std::string> failure;
};
// At every launch that holds the lock: every staging folder beside `place` goes, but the one that
// holds `running` (a new copy that could not take its place runs from there). What was found.
std::vector<Leftover> clearLeftovers(const std::filesystem::path& place,
                                     const std::filesystem::path& running);

// For a test: the exchange into the place fails with this errno (0: it does not).
void failTakePlaceForTesting(int code);

} // namespace BundleInstaller
} // namespace marlet::platform::update
