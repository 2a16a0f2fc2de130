#include "platform/update/BundleInstaller.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"

#include <atomic>

namespace marlet::platform::update::BundleInstaller {

namespace {

namespace fs = std::filesystem;

std::atomic<bool> moveInFails = false;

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

std::expected<void, UpdateError> install(const fs::path& bundle, const fs::path& staged,
                                         const std::function<bool(const fs::path& bundle)>& relaunch) {
    if (!relaunch) {
        return std::unexpected(UpdateError::of(UpdateErrorCode::relaunch, "no relaunch"));
    }
    if (moveInFails) {
        return std::unexpected(UpdateError::of(UpdateErrorCode::replace, "the bundle stays"));
    }
    if (auto moved = Files::exchange(staged, bundle); !moved) {
        return std::unexpected(
            UpdateError::of(UpdateErrorCode::replace, "the bundle stays: " + moved.error().message()));
    }
    // The old bundle now stands where the staged one was.
    const fs::path& old = staged;
    if (relaunch(bundle)) {
        (void)Files::removeAll(old);
        return {};
    }
    if (auto back = Files::exchange(old, bundle); !back) {
        return std::unexpected(UpdateError::of(UpdateErrorCode::rolledBack,
                                               "the new version did not start and the old bundle could not "
                                               "come back (" +
                                                   back.error().message() + "); it is at " + old.string()));
    }
    (void)Files::removeAll(old);
    return std::unexpected(UpdateError::of(UpdateErrorCode::rolledBack,
                                           "the new version did not start; the old bundle is back"));
}

void failMoveInForTesting(bool fail) {
    moveInFails = fail;
}

} // namespace marlet::platform::update::BundleInstaller
