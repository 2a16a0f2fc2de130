#include "platform/update/BundleInstaller.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"

#include <atomic>
#include <cstring>

namespace marlet::platform::update::BundleInstaller {

namespace {

namespace fs = std::filesystem;

std::atomic<int> takePlaceFails = 0;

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
    const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

std::optional<std::string> versionIn(const fs::path& staging, const fs::path& name) {
    auto bundle = Bundle::open(staging / "unpacked" / name);
    return bundle ? jsonString(bundle->infoDictionary(), "CFBundleShortVersionString") : std::nullopt;
}

} // namespace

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

std::expected<void, std::string> takePlace(const fs::path& running, const fs::path& place) {
    if (const int code = takePlaceFails.load(); code != 0) {
        return std::unexpected("exchange " + running.string() + ": " + std::strerror(code));
    }
    if (auto exchanged = Files::exchange(running, place); !exchanged) {
        return std::unexpected(exchanged.error().message());
    }
    return {};
}

std::vector<Leftover> clearLeftovers(const fs::path& place, const fs::path& running) {
    std::vector<Leftover> found;
    const fs::path beside = place.parent_path();
    auto names = Files::list(beside.empty() ? fs::path(".") : beside);
    for (const auto& name : names.value_or(std::vector<std::string>{})) {
        const fs::path folder = beside / name;
        std::error_code error;
        if (!name.starts_with(stagingPrefix) || !fs::is_directory(fs::symlink_status(folder, error)) ||
            within(running, folder)) {
            continue;
        }
        Leftover leftover{folder, versionIn(folder, place.filename()), std::nullopt};
        if (auto removed = Files::removeAll(folder); !removed) {
            leftover.failure = removed.error().message();
        }
        found.push_back(std::move(leftover));
    }
    return found;
}

void failTakePlaceForTesting(int code) {
    takePlaceFails = code;
}

} // namespace marlet::platform::update::BundleInstaller
