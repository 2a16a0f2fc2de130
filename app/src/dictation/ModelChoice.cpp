#include "dictation/ModelChoice.hpp"

#include "platform/foundation/Defaults.hpp"

namespace marlet {

// Least body: no recognition model can be installed in this build yet, so the catalogue is empty.
const std::vector<ModelChoice>& ModelChoice::all() {
    static const std::vector<ModelChoice> catalogue;
    return catalogue;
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
