#pragma once

#include <filesystem>

namespace marlet::VoiceSplitter {

// Stops speaker-separation tools left running by an earlier launch.
void stopLeftoverTools(const std::filesystem::path& supportFolder);
// Stops the speaker-separation tools this process started.
void stopRunningTools();
// Removes the tools' "tmp" folder under the support folder when present.
void removeTemporaryFolder(const std::filesystem::path& supportFolder);

} // namespace marlet::VoiceSplitter
