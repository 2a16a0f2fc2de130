#pragma once

#include "platform/audio/AudioError.hpp"
#include "platform/audio/AudioSettings.hpp"

#include <expected>
#include <filesystem>
#include <vector>

namespace marlet {

// Joins the pieces of a capture that was rebuilt mid-recording into one file.
namespace RecorderAudioRecovery {

inline constexpr std::uint32_t bufferFrames = 4096;

// Writes the audio of `pieces`, in order, into `destination` (made empty and private with its
// name), closed when this returns. A piece in another format fails the join.
std::expected<void, platform::AudioError> join(const std::vector<std::filesystem::path>& pieces,
                                               const std::filesystem::path& destination,
                                               const platform::AudioSettings& settings);

} // namespace RecorderAudioRecovery
} // namespace marlet
