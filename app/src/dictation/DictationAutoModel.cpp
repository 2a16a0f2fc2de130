#include "dictation/DictationAutoModel.hpp"

#include "dictation/ModelChoice.hpp"

namespace marlet::DictationAutoModel {

bool isEnabled(const platform::Defaults& defaults) {
    if (auto stored = defaults.object(enabledKey);
        stored && stored->type() == platform::Defaults::Value::Type::boolean) {
        return *stored->asBool();
    }
    auto selected = defaults.string(ModelChoice::selectedKey);
    return !selected || *selected == ModelChoice::defaultID;
}

std::string launchLine(bool automatic, std::string_view selectedID, std::string_view speechLanguage) {
    return "model choice at launch: " + std::string(automatic ? "automatic" : "manual") + " " +
           std::string(selectedID) + ", speech language " + std::string(speechLanguage);
}

} // namespace marlet::DictationAutoModel
