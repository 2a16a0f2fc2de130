// The live operations of the recognition worker's client: the recognition language is the shell's
// setting and the active capture file the recorder's, both above the recognition area, so they are
// wired here; a test gives the client its own.
#include "audio/Recorder.hpp"
#include "common/RecognitionLanguage.hpp"
#include "recognition/NativePilot.hpp"

namespace marlet {

NativePilot::Effects NativePilot::Effects::live() {
    return Effects{
        .recognitionLanguage = RecognitionLanguage::forcedCode,
        .activeRecording = [] { return Recorder::shared().activeURL(); },
    };
}

} // namespace marlet
