#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Which recogniser runs a model: the Whisper side process, or Parakeet in process (or the worker).
enum class ASREngine { whisper, sherpa };

// One recognition model of the catalogue.
struct ModelChoice {
    std::string id;
    // Whisper: the model file in the models folder; Parakeet: the folder of the unpacked model.
    std::string filename;
    ASREngine engine = ASREngine::whisper;

    static constexpr std::string_view selectedKey = "selectedModelID";
    static constexpr std::string_view defaultID = "parakeet-tdt-v3";

    // The catalogue this build knows.
    static const std::vector<ModelChoice>& all();
    // The Whisper entries of the catalogue, in its order.
    static std::vector<ModelChoice> whisperModels();
    // The catalogue entry of the stored choice; none when it names no entry.
    static std::optional<ModelChoice> selected();
    static std::string selectedID();
    static void storeSelectedID(std::string_view id);

    bool operator==(const ModelChoice&) const = default;
};

} // namespace marlet
