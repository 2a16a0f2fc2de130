/*
 * Plans which samples each decoding window covers, as pure arithmetic on the cursor and the audio
 * available.
 */
#include "NativeASRParakeetGeometry.hpp"

#include <algorithm>

namespace marlet::NativeASRParakeetGeometry {

std::optional<Step> firstStep(std::int64_t available, std::int64_t tried) {
    // With tried 0 the length is 25600 + 2048 = 27648, giving (27648 - 26048) / 1280 = 1 whole
    // frame to emit. With tried 27648 it grows to 30208 and 3 frames.
    const std::int64_t length =
        std::max((tried / firstWindowGrowth + 1) * firstWindowGrowth, firstWindowMinimum) + firstWindowExtra;
    if (length > available) {
        return std::nullopt;
    }
    const std::int64_t frames = (length - realRightContext) / frameLength;
    if (frames >= emitLength / frameLength) {
        return std::nullopt;
    }
    return Step{0, length, frames * frameLength + modelRightContext, 0, frames * frameLength, false};
}

std::optional<Step> nextStep(std::int64_t cursor, std::int64_t available) {
    const std::int64_t realEnd = cursor + emitLength + realRightContext;
    // Audio ending exactly at realEnd is not enough; one more sample is needed, which leaves
    // something for finalStep.
    if (realEnd >= available) {
        return std::nullopt;
    }
    return Step{std::max<std::int64_t>(0, cursor - leftContext),
                realEnd,
                cursor + emitLength + modelRightContext,
                cursor,
                cursor + emitLength,
                false};
}

Step finalStep(std::int64_t cursor, std::int64_t available) {
    return Step{
        std::max<std::int64_t>(0, cursor - leftContext), available, available, cursor, available, true};
}

} // namespace marlet::NativeASRParakeetGeometry
