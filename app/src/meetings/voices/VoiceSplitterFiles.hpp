#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The one model archive of the speaker-separation tool a build accepts.
struct VoiceSplitterArtifact {
    std::string version;
    std::string sha256;
    std::int64_t bytes = 0;

    bool operator==(const VoiceSplitterArtifact&) const = default;

    // Without a digest of 64 characters and a size the build has no archive: nothing is
    // downloaded and the tool never runs.
    bool isPinned() const { return sha256.size() == 64 && bytes > 0; }
    std::string archiveName() const;
    // The download endpoint (an HTTPS address ending in "/load/") and the archive's name; empty
    // when the build names no endpoint.
    std::string downloadAddress() const;

    // The build's archive, unless a test pinned its own. This build ships none: its digest is not
    // set, so it is not pinned.
    static VoiceSplitterArtifact pinned();
};

namespace VoiceSplitterManifest {

// Sub-path below "speaker-diarization" → SHA-256 of the file, for the pinned archive.
using Files = std::map<std::string, std::string, std::less<>>;

const Files& files();

} // namespace VoiceSplitterManifest

namespace VoiceSplitter {

// The tool's executable name is a build setting.
inline constexpr std::string_view toolName = MARLET_VOICE_SPLITTER_TOOL_NAME;
inline constexpr std::string_view toolPathInBundle = "Contents/MacOS/" MARLET_VOICE_SPLITTER_TOOL_NAME;
inline constexpr std::string_view archiveFolderName = "voice-splitter-models";
inline constexpr std::string_view modelsFolderName = "speaker-diarization";
inline constexpr std::string_view requiredEntries[] = {"Segmentation.mlmodelc", "FBank.mlmodelc",
                                                       "Embedding.mlmodelc", "PldaRho.mlmodelc",
                                                       "plda-parameters.json"};
inline constexpr std::int64_t minimumDownloadBytes = 5000000;
// Kept free for meeting recordings: nothing is downloaded, unpacked or copied below it.
inline constexpr std::int64_t reservedFreeBytes = 536870912;

// Test switch: the artifact, its file table and the download endpoint used instead of the build's
// until the process ends.
void useArtifactForTesting(VoiceSplitterArtifact artifact, VoiceSplitterManifest::Files files,
                           std::string endpoint);

// "~/Library/Application Support/<app>/VoiceSplitter" in the app bundle, else the temporary
// folder's "marlet-voice-splitter".
std::filesystem::path supportDirectory();
std::filesystem::path toolURL();
// The running system is newer than macOS 13.
bool isSupportedSystem();
std::filesystem::path modelsDirectory(std::string_view version, const std::filesystem::path& support);
std::filesystem::path temporaryDirectory(const std::filesystem::path& support);
// Nothing there, or a folder: below the home one reached as OwnFolder reaches it, elsewhere a real one
// (a link to one is not).
bool isUsableDirectory(const std::filesystem::path& path);
// The first required entry missing below the models folder's "speaker-diarization".
std::optional<std::string> missingEntry(const std::filesystem::path& models);
// The installed models folder of the artifact when it is complete; reads no digests.
std::optional<std::filesystem::path> installedModels(const VoiceSplitterArtifact& artifact,
                                                     const std::filesystem::path& support);
// The first way the folder differs from the file table, none when it matches.
std::optional<std::string> verifyModels(const std::filesystem::path& models,
                                        const VoiceSplitterManifest::Files& files);
// Free bytes of the volume of the nearest folder that exists.
std::optional<std::int64_t> freeBytes(const std::filesystem::path& path);
void removeModels(std::string_view version, const std::filesystem::path& support);
void removeTemporary(const std::filesystem::path& support);
void removeQuietly(const std::filesystem::path& path);
// ".DS_Store" and "._" files a copy by the Finder leaves.
bool isIgnoredName(const std::filesystem::path& path);

} // namespace VoiceSplitter
} // namespace marlet
