#pragma once

#include "NativePilotEngine.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace marlet {

// Which speech models are on this machine, how much disk each takes and whether it may be deleted,
// and how much disk dictation audio takes. Stateless: every call reads the file system again.
namespace RecognitionStorage {

inline constexpr std::string_view streamingRowID = "parakeet-bridge-q8";
inline constexpr std::string_view streamingTitle = "Parakeet TDT v3 · Q8";
inline constexpr std::string_view parakeetModelID = "parakeet-tdt-v3";

enum class Protection { dictation, fallback, meeting, liveText, shared, busy };

struct Item {
    std::string id;
    std::optional<std::string> modelID;
    std::string title;
    std::string downloadSize;
    std::filesystem::path url;
    std::optional<std::filesystem::path> managedRoot;
    bool downloaded = false;
    std::optional<Protection> protection;
    std::int64_t bytes = 0;
    bool downloadAvailable = false;
    bool canRedownload = false;

    bool isDeletable() const { return bytes > 0 && managedRoot && !protection; }
    bool operator==(const Item&) const = default;
};

struct AudioUsage {
    std::int64_t saved = 0;
    std::int64_t temporary = 0;
    std::int64_t history = 0;

    bool operator==(const AudioUsage&) const = default;
};

// One model of the recognition catalogue, as the list shows it.
struct CatalogueModel {
    std::string id;
    std::string filename;
    std::string menuTitle;
    bool sherpa = false; // runs in-process; otherwise a Whisper model
};

// What the list reads of the recognition services; the settings model fills it on the main thread.
struct Sources {
    std::vector<CatalogueModel> catalogue; // in catalogue order
    std::filesystem::path modelsDir;
    std::string selectedID;
    bool workerFinal = false; // dictation finals go to the streaming worker
    // The model the running Whisper side process serves; none while it does not run.
    std::optional<std::string> whisperActiveModelID;
    std::function<bool(const CatalogueModel&)> isDownloaded;
    // The complete Parakeet folder in use for a model: in the models folder, else under the developer
    // checkout; none when there is no complete one.
    std::function<std::optional<std::filesystem::path>(const CatalogueModel&)> sherpaModelFolder;
    // Whether every file the in-process Parakeet engine needs is in the folder.
    std::function<bool(const std::filesystem::path&)> sherpaFilesPresent;
    bool nativePilotCanRun = false;
    NativePilotEngine workerEngine = NativePilotEngine::parakeet;
    bool sherpaLibraryAvailable = false;
};

// The rows in order: the catalogue, the streaming model, then left-over files of the models
// folder by name; every `bytes` 0. While `busy` every managed row is protected.
std::vector<Item> items(bool busy, const Sources& sources);
std::vector<Item> withSizes(std::vector<Item> items);
// The logical bytes of a file, or of the regular files below a folder; links count nothing and are
// not followed.
std::int64_t diskUsage(const std::filesystem::path& url);
// Removes a deletable row directly inside its managed folder (and the streaming model's manifest);
// refuses anything else with a permission error. Named for what the settings call "delete".
std::expected<void, std::error_code> deleteItem(std::string_view id, const std::vector<Item>& items);
AudioUsage audioUsage(const std::filesystem::path& savedRecordings, const std::filesystem::path& temporary,
                      const std::vector<std::string>& history);
// The size in the interface language: "1.5 KB", "1,5 КБ".
std::string formatBytes(std::int64_t bytes);

} // namespace RecognitionStorage
} // namespace marlet
