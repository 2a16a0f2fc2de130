/*
 * Classifies an input device from its transport and data source, and builds the name shown for it
 * from that class.
 */
#include "audio/DictationMicrophone.hpp"

#include "platform/audio/AudioDeviceDescription.hpp"

namespace marlet {

namespace Transport = platform::AudioTransport;
namespace Source = platform::AudioDataSource;

bool DictationMicrophone::isBuiltIn() const {
    // An unreadable source counts as the built-in microphone; only a source known to be the jack
    // rules it out.
    return transport == Transport::builtIn &&
           (!inputSource || (*inputSource != Source::externalMicrophone && *inputSource != Source::lineIn));
}

bool DictationMicrophone::isBluetooth() const {
    return transport == Transport::bluetooth || transport == Transport::bluetoothLE;
}

MicInputKind DictationMicrophone::inputKind() const {
    // The built-in answer is passed separately because the transport alone cannot tell the
    // internal microphone from one on the jack.
    return MicInputKinds::of(transport, isBuiltIn());
}

std::string DictationMicrophone::description() const {
    return name + " (" + std::string(MicInputKinds::rawValue(inputKind())) + ")";
}

} // namespace marlet
