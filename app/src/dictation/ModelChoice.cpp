#include "dictation/ModelChoice.hpp"

#include "platform/foundation/Defaults.hpp"

namespace marlet {

// Least body: the entries carry their names, files and engines; download addresses, digests and
// titles are not built yet.
const std::vector<ModelChoice>& ModelChoice::all() {
    static const std::vector<ModelChoice> catalogue = {
        {"turbo", "ggml-large-v3-turbo.bin", ASREngine::whisper},
        {"q5", "ggml-large-v3-turbo-q5_0.bin", ASREngine::whisper},
        {"large-v3-q5", "ggml-large-v3-q5_0.bin", ASREngine::whisper},
        {"tiny", "ggml-tiny.bin", ASREngine::whisper},
        {"parakeet-tdt-v3", "parakeet-tdt-v3", ASREngine::sherpa},
    };
    return catalogue;
}

std::vector<ModelChoice> ModelChoice::whisperModels() {
    std::vector<ModelChoice> models;
    for (const auto& model : all()) {
        if (model.engine == ASREngine::whisper) {
            models.push_back(model);
        }
    }
    return models;
}

std::optional<ModelChoice> ModelChoice::selected() {
    const std::string id = selectedID();
    for (const auto& model : all()) {
        if (model.id == id) {
            return model;
        }
    }
    return std::nullopt;
}

std::string ModelChoice::selectedID() {
    return platform::Defaults::standard().string(selectedKey).value_or(std::string(defaultID));
}

void ModelChoice::storeSelectedID(std::string_view id) {
    (void)platform::Defaults::standard().set(selectedKey, std::string(id));
}

} // namespace marlet
