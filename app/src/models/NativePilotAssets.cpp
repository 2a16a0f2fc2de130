/*
 * Locates the streaming model, its manifest and its runtime library, and judges them by comparing
 * the disk with the expected artifact. That artifact comes from one slot guarded by a lock, with
 * the shipped values standing in while the slot is empty. The worker's files for the parakeet
 * engine depend on that judgement; other engines take both paths from settings.
 */
#include "models/NativePilotAssets.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/Platform.hpp"

#include <cmath>
#include <mutex>

namespace marlet::NativePilotAssets {
namespace {

namespace fs = std::filesystem;
using platform::Files;

struct TestTable {
    std::mutex lock;
    std::optional<NativePilotArtifact> artifact;
};

TestTable& testTable() {
    return platform::Platform::current().shared<TestTable>();
}

// A manifest that cannot be read, is not a JSON object or lacks a field counts as a mismatch, just
// like a wrong digest.
bool manifestMatches(const NativePilotArtifact& expected) {
    auto text = Files::read(manifestURL(), 1 << 20);
    if (!text) {
        return false;
    }
    auto json = platform::parseJson(*text);
    if (!json || !json->is_object()) {
        return false;
    }
    auto sha256 = platform::jsonString(*json, "sha256");
    auto bytes = platform::jsonDouble(*json, "bytes");
    // The number arrives as a double, so a fraction is refused before the cast: 713975456.5 would
    // otherwise be cut to the shipped size and match.
    return sha256 == expected.sha256 && bytes && std::trunc(*bytes) == *bytes &&
           static_cast<std::int64_t>(*bytes) == expected.bytes;
}

// An absolute path setting that names an existing file.
std::optional<fs::path> existingPathSetting(std::string_view key) {
    auto path = platform::Defaults::standard().string(key);
    // A relative path is refused because its meaning would change with the working directory.
    if (!path || !path->starts_with('/') || !Files::exists(*path)) {
        return std::nullopt;
    }
    return fs::path(*path);
}

} // namespace

// Returns a copy taken under the lock, so a caller's values stay consistent even if a test
// installs another artifact meanwhile.
NativePilotArtifact artifact() {
    auto& table = testTable();
    std::lock_guard guard(table.lock);
    return table.artifact.value_or(NativePilotArtifact{std::string(shippedPath), std::string(shippedSHA256),
                                                       shippedBytes, shippedMinimumBytes});
}

std::string artifactURL() {
    std::string host =
        platform::Defaults::standard().string(modelHostKey).value_or(std::string(defaultModelHost));
    // The shipped path begins with a slash, so trailing ones on the host are dropped to avoid a
    // doubled slash in the address.
    while (host.ends_with('/')) {
        host.pop_back();
    }
    return host + artifact().path;
}

void useArtifactForTesting(NativePilotArtifact table) {
    auto& test = testTable();
    std::lock_guard guard(test.lock);
    test.artifact = std::move(table);
}

fs::path folderURL() {
    return Files::home() / "Library/Application Support/Marlet/NativePilot";
}

fs::path modelURL() {
    return folderURL() / modelFileName;
}

fs::path manifestURL() {
    return folderURL() / manifestFileName;
}

fs::path runtimeLibraryURL() {
    return platform::Bundle::main().frameworksPath() / "NativePilot" / runtimeLibraryName;
}

// The runtime is tested first, so a build without it reports runtimeMissing even when the model is
// absent too. The installer relies on this to refuse before it downloads.
NativePilotAssetReadiness readiness() {
    if (!Files::exists(runtimeLibraryURL())) {
        return NativePilotAssetReadiness::runtimeMissing;
    }
    if (!Files::exists(modelURL())) {
        return NativePilotAssetReadiness::modelMissing;
    }
    NativePilotArtifact expected = artifact();
    std::error_code error;
    auto size = fs::file_size(modelURL(), error);
    // A file that vanished after the check above sets `error` and counts as invalid. The manifest
    // is read only once the size fits.
    if (error || static_cast<std::int64_t>(size) != expected.bytes || !manifestMatches(expected)) {
        return NativePilotAssetReadiness::modelInvalid;
    }
    return NativePilotAssetReadiness::ready;
}

std::optional<std::pair<fs::path, fs::path>> workerFiles(NativePilotEngine engine) {
    if (engine == NativePilotEngine::parakeet) {
        if (readiness() != NativePilotAssetReadiness::ready) {
            return std::nullopt;
        }
        return std::pair{runtimeLibraryURL(), modelURL()};
    }
    auto library = existingPathSetting(NativePilotEngines::libraryPathKey(engine));
    auto model = existingPathSetting(NativePilotEngines::modelPathKey(engine));
    // One path without the other is of no use, so both settings must name existing files.
    if (!library || !model) {
        return std::nullopt;
    }
    return std::pair{*library, *model};
}

} // namespace marlet::NativePilotAssets
