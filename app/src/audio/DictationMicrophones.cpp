/*
 * Stores the chosen microphone's UID and resolves it against the devices present at the time of
 * the call. A choice is stored first, then raises the revision, then runs the callback, so whoever
 * reacts to it reads the new value.
 */
#include "audio/DictationMicrophones.hpp"

#include "audio/DictationAudioDevices.hpp"
#include "audio/Recorder.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>

namespace marlet {

DictationMicrophones& DictationMicrophones::shared() {
    return platform::Platform::current().shared<DictationMicrophones>();
}

// The recorder is looked up only when a choice is made, not while this object is being built.
DictationMicrophones::DictationMicrophones()
    : DictationMicrophones(platform::Defaults::standard(), [] { Recorder::shared().rearm(); }) {}

DictationMicrophones::DictationMicrophones(platform::Defaults& defaults, std::function<void()> onChoice)
    : defaults_(defaults), onChoice_(std::move(onChoice)) {}

std::optional<std::string> DictationMicrophones::selectedUID() const {
    return defaults_.string(uidKey);
}

std::optional<DictationMicrophone> DictationMicrophones::selectedMicrophone() const {
    return resolve(DictationAudioDevices::inputMicrophones(), selectedUID(),
                   DictationAudioDevices::defaultInputUID(),
                   DictationAudioDevices::defaultOutputIsBluetooth());
}

std::optional<DictationMicrophone>
DictationMicrophones::resolve(const std::vector<DictationMicrophone>& microphones,
                              const std::optional<std::string>& storedUID,
                              const std::optional<std::string>& defaultUID, bool preferBuiltIn) {
    auto withUID = [&](const std::optional<std::string>& uid) -> std::optional<DictationMicrophone> {
        // An absent UID matches no microphone, so the search ends in an empty result.
        auto found =
            std::ranges::find_if(microphones, [&](const auto& mic) { return uid && mic.uid == *uid; });
        return found == microphones.end() ? std::nullopt : std::optional(*found);
    };
    auto builtIn = std::ranges::find_if(microphones, &DictationMicrophone::isBuiltIn);
    // A stored UID whose device is not present falls through without being erased, so the choice
    // applies again when the device returns. With it missing, a built-in B and a default C give B
    // for a Bluetooth output and C otherwise.
    if (auto stored = withUID(storedUID)) {
        return stored;
    }
    if (preferBuiltIn && builtIn != microphones.end()) {
        return *builtIn;
    }
    if (auto defaultInput = withUID(defaultUID)) {
        return defaultInput;
    }
    if (builtIn != microphones.end()) {
        return *builtIn;
    }
    // With several microphones and no rule to choose between them, the answer is absent rather
    // than a guess.
    return microphones.size() == 1 ? std::optional(microphones.front()) : std::nullopt;
}

// Choosing the same microphone again still raises the revision and runs the callback, as nothing
// compares it with the stored value.
void DictationMicrophones::choose(const std::optional<std::string>& uid) {
    (void)(uid ? defaults_.set(uidKey, *uid) : defaults_.remove(uidKey));
    bumpRevision();
    if (onChoice_) {
        onChoice_();
    }
}

void DictationMicrophones::bumpRevision() {
    revision_.modify([](int& revision) { ++revision; });
}

} // namespace marlet
