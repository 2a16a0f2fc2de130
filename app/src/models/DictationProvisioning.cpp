/*
 * Turns the facts about engine, files and settings into the one download still needed, if there is
 * one.
 */
#include "models/DictationProvisioning.hpp"

namespace marlet::DictationProvisioning {

Need need(const Facts& facts) {
    if (!facts.sherpaEngine) {
        return facts.whisperFileOnDisk ? Need::nothing : Need::whisperModel;
    }
    if (facts.streamingModelReady || facts.sherpaFilesOnDisk) {
        return Need::nothing;
    }
    // Bridge weights need both a bundled runtime and the final pass switched off.
    return facts.runtimeInBundle && !facts.sherpaFinalPass ? Need::bridgeWeights : Need::sherpaArchive;
}

} // namespace marlet::DictationProvisioning
