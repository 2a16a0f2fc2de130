#pragma once

#include <filesystem>

namespace marlet::VoiceSplitter {

// Stops speaker-separation tools left running by an earlier launch.
void stopLeftoverTools(const std::filesystem::path& supportFolder);

} // namespace marlet::VoiceSplitter
