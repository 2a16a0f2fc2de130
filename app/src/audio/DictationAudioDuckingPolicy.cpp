/*
 * Weighs the kind of output first and the microphone second, and answers with the line to log or
 * with nothing when ducking may go ahead.
 */
#include "audio/DictationAudioDuckingPolicy.hpp"

namespace marlet {

std::optional<std::string_view> DictationAudioDuckingPolicy::outputSkipLine(
    bool outputIsSpeakerHeadphonesOrBluetooth, bool outputIsBluetooth,
    const std::function<std::optional<DictationMicrophone>()>& selectedMicrophone) {
    if (!outputIsSpeakerHeadphonesOrBluetooth) {
        return outputKindLine;
    }
    if (outputIsBluetooth) {
        // An unresolved microphone does not count as a headset, so it causes no skip.
        if (auto microphone = selectedMicrophone(); microphone && microphone->isBluetooth()) {
            return headsetLine;
        }
    }
    return std::nullopt;
}

} // namespace marlet
