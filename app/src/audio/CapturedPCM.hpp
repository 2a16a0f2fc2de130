#pragma once

#include "platform/audio/PCMBuffer.hpp"
#include "platform/audio/SampleBuffer.hpp"

#include <cstdint>
#include <optional>

namespace marlet {

// The samples of a delivered capture buffer, read the one way every capture reader of the app
// reads them.
namespace CapturedPCM {

inline constexpr std::int64_t maxFrames = 131072;

// The buffer's audio as a PCM buffer of its own format; none (the buffer is skipped) when it has no
// format, holds no frames or more than `maxFrames`, or its samples cannot be copied.
std::optional<platform::PCMBuffer> read(const platform::SampleBuffer& buffer);

} // namespace CapturedPCM
} // namespace marlet
