#pragma once

#include "platform/update/UpdateError.hpp"

#include <expected>
#include <filesystem>
#include <string>

namespace marlet::platform::update {

// Puts an unpacked bundle in the place of the running one by two renames, putting the old one back
// when the second fails, so that one bundle always stands at the place.
namespace BundleInstaller {

// The bundle named `name` in `unpacked`, when its Info dictionary carries `version`.
std::expected<std::filesystem::path, UpdateError> stagedBundle(const std::filesystem::path& unpacked,
                                                               const std::filesystem::path& name,
                                                               const std::string& version);
std::expected<void, UpdateError> replace(const std::filesystem::path& bundle,
                                         const std::filesystem::path& staged);
// For a test: the rename that moves the new bundle in fails.
void failMoveInForTesting(bool fail);

} // namespace BundleInstaller
} // namespace marlet::platform::update
