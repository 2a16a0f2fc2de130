#include "platform/update/BundleInstaller.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Json.hpp"

#include <atomic>
#include <cstdio>

namespace marlet::platform::update::BundleInstaller {

namespace {

namespace fs = std::filesystem;

std::atomic<bool> moveInFails = false;

bool renamed(const fs::path& from, const fs::path& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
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
    return staged;
}

std::expected<void, UpdateError> replace(const fs::path& bundle, const fs::path& staged) {
    const auto aside =
        bundle.parent_path() / ("." + bundle.filename().string() + ".old-" + Crypto::uuidString());
    if (!renamed(bundle, aside)) {
        return std::unexpected(UpdateError::of(UpdateErrorCode::replace, "the bundle stays"));
    }
    if (moveInFails || !renamed(staged, bundle)) {
        if (!renamed(aside, bundle)) {
            return std::unexpected(
                UpdateError::of(UpdateErrorCode::rolledBack, "the old bundle is at " + aside.string()));
        }
        return std::unexpected(UpdateError::of(UpdateErrorCode::rolledBack, "the old bundle is back"));
    }
    std::error_code ignored;
    fs::remove_all(aside, ignored);
    return {};
}

void failMoveInForTesting(bool fail) {
    moveInFails = fail;
}

} // namespace marlet::platform::update::BundleInstaller
