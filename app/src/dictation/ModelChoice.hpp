#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

// Which recogniser runs a catalogue model: the whisper.cpp side process, or Parakeet (in process, or
// the worker bridge for dictation finals).
enum class ASREngine { whisper, sherpa };

// One recognition model of the catalogue. Only its id is ever stored, as the person's choice.
struct ModelChoice {
    std::string id;
    // Whisper: the model file in the models folder; Parakeet: the folder of the unpacked model.
    std::string filename;
    // Whisper: the model file; Parakeet: a ".tar.bz2" archive.
    std::string url;
    // Of the downloaded file; empty for an archive, whose members are checked instead.
    std::string sha256;
    std::string menuTitle;
    std::string shortTitle;
    std::string desc;
    ASREngine engine = ASREngine::whisper;
    // The archive's member files with their digests, in order; empty for Whisper models.
    std::vector<std::pair<std::string, std::string>> files;

    static constexpr std::string_view selectedKey = "selectedModelID";
    static constexpr std::string_view defaultID = "parakeet-tdt-v3";

    // The five models this build knows, in the order searches for a usable one walk them. Any thread.
    static const std::vector<ModelChoice>& all();
    static std::vector<ModelChoice> whisperModels();
    // The stored choice as it stands, even an id that names no entry.
    static std::string selectedID();
    static void storeSelectedID(std::string_view id);
    // The entry of the stored id; none when no entry has it.
    static std::optional<ModelChoice> selected();

    bool operator==(const ModelChoice&) const = default;
};

} // namespace marlet
