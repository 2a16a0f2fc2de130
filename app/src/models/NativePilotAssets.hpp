#pragma once

#include "NativePilotEngine.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace marlet {

// The streaming model to download: where from, its digest, its exact size and the least size the
// download accepts.
struct NativePilotArtifact {
    std::string path; // on the model host
    std::string sha256;
    std::int64_t bytes = 0;
    std::int64_t minimumBytes = 0;

    bool operator==(const NativePilotArtifact&) const = default;
};

enum class NativePilotAssetReadiness { ready, modelMissing, modelInvalid, runtimeMissing };

// The streaming model's places and whether it can be used. The model is trusted by its exact size
// and by the manifest written after its verified download; it is never hashed here. Stateless: every
// call reads the disk again. Any thread.
namespace NativePilotAssets {

inline constexpr std::string_view modelHostKey = "modelHostURL";
inline constexpr std::string_view defaultModelHost = "https://huggingface.co";
inline constexpr std::string_view modelFileName = "parakeet-q8.gguf";
inline constexpr std::string_view manifestFileName = "parakeet-q8.json";
inline constexpr std::string_view runtimeLibraryName = "libmarlet_parakeet_stateful.so";

// The one table of the shipped model: the Parakeet TDT 0.6b v3 weights in GGUF with q8_0.
inline constexpr std::string_view shippedPath = "/nvidia/parakeet-tdt-0.6b-v3/resolve/"
                                                "541d1f99c6b0c3cd0b11a95167540bb8edefd82b/"
                                                "parakeet-tdt-0.6b-v3.q8_0.gguf";
inline constexpr std::string_view shippedSHA256 =
    "e3880d0aaaaf2c308ea2c35016b2b895c423eb3fda924c1b463d1c19b7f4d32e";
inline constexpr std::int64_t shippedBytes = 713975456;
inline constexpr std::int64_t shippedMinimumBytes = 50000000;

// The artifact readiness and the installer check against: the shipped table, unless a test
// installed its own.
NativePilotArtifact artifact();
// The model's address: the model host setting ("modelHostURL", the public host by default) and the
// artifact's path.
std::string artifactURL();
// Test switch: readiness and the installer use `table` instead of the shipped one until the
// platform goes, so a test can install and check the stand-in model (its own size and digest).
void useArtifactForTesting(NativePilotArtifact table);

// "~/Library/Application Support/Marlet/NativePilot" and the files in it.
std::filesystem::path folderURL();
std::filesystem::path modelURL();
std::filesystem::path manifestURL();
// The runtime library inside the running bundle's "Frameworks/NativePilot".
std::filesystem::path runtimeLibraryURL();

NativePilotAssetReadiness readiness();
// The worker's library and model for `engine`, or none when that engine cannot start.
std::optional<std::pair<std::filesystem::path, std::filesystem::path>> workerFiles(NativePilotEngine engine);

} // namespace NativePilotAssets
} // namespace marlet
