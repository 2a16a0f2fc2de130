#include "recognition/SherpaEngine.hpp"

#include "delivery/NativePilotAudio.hpp"
#include "dictation/SpeechPresence.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"

namespace marlet::SherpaEngine {

// Least body: the recogniser's library is not loaded in this build.
bool isAvailable() {
    return false;
}

// Least body: the member files are not checked one by one yet; the folder stands for them.
bool filesPresent(const std::string& folder) {
    return platform::Files::isDirectory(folder);
}

// Least body: nothing is ever loaded.
bool isLoaded() {
    return false;
}
bool isLoadedOrParked() {
    return false;
}

// Least body: nothing to load, release or unload until the recogniser is built.
void preloadAsync(const std::string&) {}
void releaseAsync(std::string_view) {}
void unloadAsync() {}
void releaseAfterSavedWAVPass() {}

// Least body: without the library nothing is recognised.
std::optional<std::string> transcribe(std::span<const float>, int, const std::string&) {
    return std::nullopt;
}

// Least body: only the capture format (16 kHz mono 16-bit PCM) is read.
std::optional<Samples> readWAVSamples(std::string_view bytes) {
    const auto pcm = NativePilotAudio::pcmData(bytes);
    if (!pcm) {
        return std::nullopt;
    }
    return Samples{SpeechPresence::samples(*pcm), SpeechPresence::sampleRate};
}

std::optional<std::string> textJSON(std::string_view text) {
    platform::Json segment;
    segment["text"] = std::string(text);
    platform::Json answer;
    answer["text"] = std::string(text);
    answer["segments"] = platform::Json::array({segment});
    return platform::dumpJson(answer);
}

} // namespace marlet::SherpaEngine
