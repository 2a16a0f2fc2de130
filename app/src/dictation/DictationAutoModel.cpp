/*
 * Works out which model suits a speech language and which step to propose, without switching
 * anything itself. step maps the language to a target id, finds the target and current models in
 * the catalogue, and hands over to stepToWhisper or stepToParakeet by the target's engine. The
 * remaining functions read and write the stored choices that a caller can pass into step.
 */
#include "dictation/DictationAutoModel.hpp"

#include <algorithm>

namespace marlet::DictationAutoModel {
namespace {

// The pointer refers into the given vector, so it is valid only while that vector lives unchanged.
const ModelChoice* findModel(const std::vector<ModelChoice>& catalogue, std::string_view id) {
    auto found = std::ranges::find(catalogue, id, &ModelChoice::id);
    return found == catalogue.end() ? nullptr : &*found;
}

// Towards a Whisper model: asked for whenever automatic choice is on or the person is on Parakeet.
Step stepToWhisper(const ModelChoice& target, bool automatic, const ModelChoice* current,
                   const std::function<bool(const ModelChoice&)>& isUsable) {
    // With automatic choice off, a current model that is unknown or not on the sherpa engine is
    // left alone, so a Whisper model picked by hand is not replaced by another.
    if (!automatic && (!current || current->engine != ASREngine::sherpa)) {
        return {};
    }
    return {isUsable(target) ? Step::Kind::confirmSwitch : Step::Kind::offerDownload, target.id};
}

// Back to Parakeet: only offered from a Whisper model, unless declined on that model, and only when
// Parakeet can serve now.
Step stepToParakeet(const ModelChoice& parakeet, const ModelChoice* current,
                    const std::optional<std::string>& declinedOn,
                    const std::function<bool(const ModelChoice&)>& isUsable) {
    // The refusal counts only for the model it was made on; from a different Whisper model the
    // offer comes up again.
    if (!current || current->engine != ASREngine::whisper || (declinedOn && *declinedOn == current->id)) {
        return {};
    }
    return isUsable(parakeet) ? Step{Step::Kind::offerReturn, parakeet.id} : Step{};
}

} // namespace

const std::set<std::string, std::less<>>& whisperLanguages() {
    static const std::set<std::string, std::less<>> languages{"tr", "id", "vi", "ja", "ar", "el"};
    return languages;
}

bool isEnabled(const platform::Defaults& defaults) {
    // Only a stored boolean counts as the person's decision. A value of another type is ignored
    // and the answer follows from the selected model.
    if (auto stored = defaults.object(enabledKey);
        stored && stored->type() == platform::Defaults::Value::Type::boolean) {
        return *stored->asBool();
    }
    auto selected = defaults.string(ModelChoice::selectedKey);
    return !selected || *selected == ModelChoice::defaultID;
}

void setEnabled(platform::Defaults& defaults, bool on) {
    (void)defaults.set(enabledKey, on);
}

std::optional<std::string> offerDeclinedOn(const platform::Defaults& defaults) {
    return defaults.string(offerDeclinedKey);
}

void storeOfferDeclined(platform::Defaults& defaults, const std::optional<std::string>& modelID) {
    if (modelID) {
        (void)defaults.set(offerDeclinedKey, *modelID);
    } else {
        (void)defaults.remove(offerDeclinedKey);
    }
}

const std::vector<ModelChoice>& catalogue() {
    return ModelChoice::all();
}

std::string targetModelID(std::string_view language) {
    // Any language outside the set, including "auto", leads to Parakeet.
    return std::string(whisperLanguages().contains(language) ? whisperID : parakeetID);
}

std::string languageToStore(std::string_view language, std::string_view modelID) {
    return std::string(modelID == parakeetID ? automaticLanguage : language);
}

Step step(std::string_view language, bool automatic, std::string_view currentID,
          const std::optional<std::string>& declinedOn, const std::vector<ModelChoice>& catalogue,
          const std::function<bool(const ModelChoice&)>& isUsable) {
    const std::string target = targetModelID(language);
    // For "ja" the target is "q5", so with "q5" already selected the result is keep, whatever the
    // other arguments say.
    if (target == currentID) {
        return {};
    }
    const ModelChoice* targetModel = findModel(catalogue, target);
    // A target absent from the catalogue cannot be proposed, so the result is keep.
    if (!targetModel) {
        return {};
    }
    // May be null when the selected id is not in the catalogue; both helpers check for that.
    const ModelChoice* current = findModel(catalogue, currentID);
    if (targetModel->engine == ASREngine::whisper) {
        return stepToWhisper(*targetModel, automatic, current, isUsable);
    }
    // The automatic flag is not passed on: the way back is only ever an offer.
    return stepToParakeet(*targetModel, current, declinedOn, isUsable);
}

std::string launchLine(bool automatic, std::string_view selectedID, std::string_view speechLanguage) {
    return "model choice at launch: " + std::string(automatic ? "automatic" : "manual") + " " +
           std::string(selectedID) + ", speech language " + std::string(speechLanguage);
}

} // namespace marlet::DictationAutoModel
