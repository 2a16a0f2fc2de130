#pragma once

#include "platform/update/UpdateError.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>

namespace marlet::platform::update {

// Unpacks a tar archive into an empty folder, refusing absolute paths, "..", links that leave the
// folder and device, FIFO or socket entries before they are written.
namespace ArchiveUnpacker {

std::expected<void, UpdateError> unpack(const std::filesystem::path& archive,
                                        const std::filesystem::path& into,
                                        const std::function<void(double)>& progress = {});
// For a test: the disk takes only `bytes` more of unpacked data, then writes fail for want of space;
// none lifts the limit.
void limitSpaceForTesting(std::optional<std::int64_t> bytes);

} // namespace ArchiveUnpacker
} // namespace marlet::platform::update
