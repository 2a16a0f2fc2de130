#pragma once

// The recognition worker in an app bundle for the worker client's tests and benchmarks: the stand-in
// speech library, the stand-in streaming model installed and ready, and a helper executable.

#include "models/NativePilotAssets.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Json.hpp"
#include "tone/ToneSpeech.hpp"
#include "tone/ToneWave.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace marlet::testing {

// Tone speech as a finished capture file holds it.
struct ToneRecording {
    std::string text; // what the worker gives back
    std::string pcm;

    static ToneRecording of(std::string_view said) {
        return {tone::ToneSpeech::canonicalText(said),
                tone::ToneWave::pcm16(tone::ToneSpeech::encode(said).value())};
    }
    std::int64_t bytes() const { return static_cast<std::int64_t>(pcm.size()); }
    std::string sha256() const { return platform::Crypto::sha256Hex(pcm); }
    std::string wav() const { return tone::ToneWave::header(static_cast<std::uint32_t>(pcm.size())) + pcm; }
};

// The stand-in streaming model's bytes, as the build made them.
inline std::string standInNativePilotModel() {
    std::ifstream in(std::string(MARLET_TONE_MODELS_DIR) + "/parakeet-q8.gguf", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stand-in model as the artifact to download, at `path` of the model host.
inline NativePilotArtifact standInNativePilotArtifact(std::string path = "/stand-in.gguf") {
    const std::string model = standInNativePilotModel();
    return {std::move(path), platform::Crypto::sha256Hex(model), static_cast<std::int64_t>(model.size()), 1};
}

// The stand-in runtime under the bundle's Frameworks, without a model: the app has to fetch it.
inline void installNativePilotRuntime(const std::filesystem::path& bundle) {
    namespace fs = std::filesystem;
    const fs::path runtime = bundle / "Contents/Frameworks/NativePilot";
    fs::create_directories(runtime.parent_path());
    if (!fs::exists(fs::symlink_status(runtime))) {
        fs::create_directory_symlink(MARLET_NATIVE_PILOT_DIR, runtime);
    }
}

// The stand-in runtime and the stand-in model as the verified download, its size and digest being
// the artifact's. Again in the same home, for the app's next launch, it keeps what the first put
// there and declares the artifact to the new run.
inline void installNativePilot(const std::filesystem::path& bundle) {
    namespace fs = std::filesystem;
    installNativePilotRuntime(bundle);
    fs::create_directories(NativePilotAssets::folderURL());
    fs::copy_file(std::string(MARLET_TONE_MODELS_DIR) + "/parakeet-q8.gguf", NativePilotAssets::modelURL(),
                  fs::copy_options::skip_existing);
    const NativePilotArtifact artifact = standInNativePilotArtifact();
    NativePilotAssets::useArtifactForTesting(artifact);
    std::ofstream(NativePilotAssets::manifestURL())
        << platform::Json{{"sha256", artifact.sha256}, {"bytes", artifact.bytes}}.dump();
}

// `executable` as the bundle's MarletNativeASRWorker.
inline void installWorkerHelper(const std::filesystem::path& bundle,
                                const std::filesystem::path& executable) {
    namespace fs = std::filesystem;
    const fs::path place = bundle / "Contents/Helpers/MarletNativeASRWorker";
    fs::create_directories(place.parent_path());
    fs::remove(place);
    fs::create_symlink(executable, place);
}

} // namespace marlet::testing
