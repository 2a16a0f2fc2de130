#pragma once

namespace marlet {

// Which dictation model still has to be downloaded before dictation can run.
namespace DictationProvisioning {

enum class Need { bridgeWeights, sherpaArchive, whisperModel, nothing };

struct Facts {
    bool sherpaEngine = false; // the selected model runs in-process (false for Whisper or none)
    bool streamingModelReady = false;
    bool sherpaFilesOnDisk = false;
    bool whisperFileOnDisk = false;
    bool runtimeInBundle = false; // the streaming runtime ships with this build
    bool sherpaFinalPass = false; // the setting "dictationSherpaFinalPass"
};

Need need(const Facts& facts);

} // namespace DictationProvisioning
} // namespace marlet
