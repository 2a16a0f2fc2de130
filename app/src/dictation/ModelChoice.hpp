#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The recogniser family of a model: the Whisper server, or Parakeet in process or in the worker.
enum class ASREngine { whisper, sherpa };

// One recognition model of the catalogue.
struct ModelChoice {
    std::string id;
    ASREngine engine = ASREngine::sherpa;

    static constexpr std::string_view selectedKey = "selectedModelID";
    static constexpr std::string_view defaultID = "parakeet-tdt-v3";

    // The catalogue this build knows.
    static const std::vector<ModelChoice>& all();
    static std::string selectedID();
    // The catalogue's entry of the stored selection, or none.
    static std::optional<ModelChoice> selected();
    static void storeSelectedID(std::string_view id);

    bool operator==(const ModelChoice&) const = default;
};

} // namespace marlet
