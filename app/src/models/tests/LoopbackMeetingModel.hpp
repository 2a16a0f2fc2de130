#pragma once

#include "models/MeetingModelInstaller.hpp"
#include "platform/foundation/Crypto.hpp"
#include "tests/support/LoopbackServer.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace marlet::testing {

// The installer's world for one Whisper model, "q5", served as "/q5.bin" by a loopback server and
// kept in `modelsDir` of the test's home; no meeting waits and nothing else runs.
inline MeetingModelInstaller::Sources loopbackMeetingModel(LoopbackServer& server, std::filesystem::path modelsDir,
                                                           const std::string& model) {
    namespace fs = std::filesystem;
    return {
        .catalogue =
            [&server, sha = platform::Crypto::sha256Hex(model)] {
                return std::vector<MeetingModelEntry>{{"q5", "ggml-q5.bin", server.url("/q5.bin"), sha, true}};
            },
        .isDownloaded = [modelsDir](const MeetingModelEntry& entry) { return fs::exists(modelsDir / entry.filename); },
        .bridgeUsable = [] { return false; },
        .modelsDir = [modelsDir] { return modelsDir; },
        .ensureSidecarRunning = [] {},
        .waitUntilAnswering = [](double) { return true; },
        .meetingRecording = [] { return false; },
        .firstRunModelPending = [] { return false; },
        .hasAudio = [](const fs::path&) { return false; },
        .hasTranscript = [](const fs::path&) { return false; },
        .metaSeconds = [](const fs::path&) -> std::optional<double> { return std::nullopt; },
        .micSeconds = [](const fs::path&) { return 0.0; },
        .transcribe = [](const fs::path&) { return false; },
        .minimumBytes = 1000,
    };
}

} // namespace marlet::testing
