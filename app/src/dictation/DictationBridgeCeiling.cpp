/*
 * Compares the estimated decoding time of a recording, taken from its byte count, with the
 * deadline a caller supplies.
 */
#include "dictation/DictationBridgeCeiling.hpp"

#include <algorithm>

namespace marlet::DictationBridgeCeiling {
namespace {

// A negative size counts as no audio.
double seconds(std::int64_t bytes) {
    return static_cast<double>(std::max<std::int64_t>(bytes, 0)) / bytesPerSecond;
}

} // namespace

double estimatedDecodeSeconds(std::int64_t bytes) {
    return seconds(bytes) * decodeSecondsPerSecond;
}

double defaultDeadline(std::int64_t bytes) {
    // The cap is reached at 600 s of audio: 5 + 0.25 * 600 = 155.
    return std::min(5 + 0.25 * seconds(bytes), 155.0);
}

std::optional<std::string> verdict(std::int64_t bytes, const std::function<double(std::int64_t)>& deadline) {
    // With the default deadline this is first true beyond about 6739 s of audio, where 0.023 s per
    // second exceeds 155 s.
    if (deadline(bytes) < estimatedDecodeSeconds(bytes)) {
        return "longer than the worker can decode before its deadline";
    }
    return std::nullopt;
}

} // namespace marlet::DictationBridgeCeiling
