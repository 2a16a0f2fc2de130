#pragma once

#include <filesystem>
#include <optional>

namespace marlet {

// The folder where dictation recordings are saved beyond the undo window when the person keeps
// recordings: "rec-<milliseconds since 1970>.wav", private. Main thread.
namespace Recordings {

std::filesystem::path folderPath();
// Copies or moves the recording into the folder; none when it is missing or the copy or move
// failed, in which case the recording stays where it was.
std::optional<std::filesystem::path> store(const std::filesystem::path& recording,
                                           const std::filesystem::path& folder, bool copy);

} // namespace Recordings
} // namespace marlet
