#pragma once

#include "platform/update/UpdateError.hpp"

#include <expected>
#include <filesystem>
#include <functional>

namespace marlet::platform::update {

// Unpacks a tar archive into an empty folder, refusing absolute paths, "..", links that leave the
// folder and device, FIFO or socket entries before they are written.
namespace ArchiveUnpacker {

std::expected<void, UpdateError> unpack(const std::filesystem::path& archive,
                                        const std::filesystem::path& into,
                                        const std::function<void(double)>& progress = {});

} // namespace ArchiveUnpacker
} // namespace marlet::platform::update
