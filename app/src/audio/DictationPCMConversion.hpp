#pragma once

#include "platform/audio/AudioConverter.hpp"
#include "platform/audio/AudioError.hpp"
#include "platform/audio/AudioFormat.hpp"
#include "platform/audio/PCMBuffer.hpp"

#include <expected>
#include <memory>
#include <optional>
#include <vector>

namespace marlet {

// The two conversion steps of a capture: each delivered buffer into the file's processing format,
// and at the end what the converter still holds.
namespace DictationPCMConversion {

using Buffer = std::shared_ptr<const platform::PCMBuffer>;

inline constexpr std::uint32_t extraFrames = 32;
inline constexpr std::uint32_t drainFrames = 8192;
inline constexpr int maxDrainPasses = 32;

// `buffer` itself when it is in the target format; otherwise the converted audio, which may hold no
// frames while the converter primes. The slots keep the converter and the format it was made for.
std::expected<Buffer, platform::AudioError> convert(const Buffer& buffer, const platform::AudioFormat& target,
                                                    std::unique_ptr<platform::AudioConverter>& converter,
                                                    std::optional<platform::AudioFormat>& sourceFormat);
// Drains the converter into buffers of the target format; the slot is empty afterwards, whatever
// the outcome.
std::expected<std::vector<Buffer>, platform::AudioError>
flush(std::unique_ptr<platform::AudioConverter>& converter, const platform::AudioFormat& target);

} // namespace DictationPCMConversion
} // namespace marlet
