#pragma once

#include <cstdint>
#include <optional>

namespace marlet::NativeASRParakeetGeometry {

// Sample counts at 16 kHz. One encoder frame is 1280 samples (80 ms).
constexpr std::int64_t frameLength = 1280;
constexpr std::int64_t emitLength = 32000;        // decoded centre of a regular window
constexpr std::int64_t leftContext = 160000;      // audio kept before the emit start
constexpr std::int64_t realRightContext = 26048;  // real audio needed after the emit end
constexpr std::int64_t modelRightContext = 32000; // window length after the emit end, zero-filled
constexpr std::int64_t firstWindowExtra = 2048;
constexpr std::int64_t firstWindowGrowth = 2560;
constexpr std::int64_t firstWindowMinimum = 25600;

// One window: audio [windowStart, realEnd) then zeros up to modelEnd; [emitStart, emitEnd) decoded.
struct Step {
    std::int64_t windowStart = 0;
    std::int64_t realEnd = 0;
    std::int64_t modelEnd = 0;
    std::int64_t emitStart = 0;
    std::int64_t emitEnd = 0;
    bool final = false;

    bool operator==(const Step&) const = default;
};

// The growing first window, tried while nothing has been decoded; `tried` is the real end of the
// last attempt. None when the audio is too short or the first window has grown to a regular one.
std::optional<Step> firstStep(std::int64_t available, std::int64_t tried);
// The regular window after `cursor`; none until its real right context is complete.
std::optional<Step> nextStep(std::int64_t cursor, std::int64_t available);
// The window that decodes everything from `cursor` to the end of the audio.
Step finalStep(std::int64_t cursor, std::int64_t available);

} // namespace marlet::NativeASRParakeetGeometry
