/*
 * Finds the current input source by asking the first reader that exists, and lets the language
 * seen on the keys overrule it when the rule is on.
 */
#include "layout/LayoutKeyTruth.hpp"

#include "accessibility/ComposeStage.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "platform/desktop/Desktop.hpp"

namespace marlet {

// Kept by reference and not copied, so the function object must outlive this one.
LayoutKeyTruth::LayoutKeyTruth(const SourceProvider& provider) : provider_(provider) {}

std::optional<std::string> LayoutKeyTruth::systemSourceID() const {
    // The provider's answer is final: if it gives none, the stage and the system are not asked. An
    // active stage without a current object likewise gives none.
    if (provider_) {
        return provider_();
    }
    if (ComposeStage::isActive()) {
        std::shared_ptr<ComposeStage> stage = ComposeStage::current();
        return stage ? std::optional(stage->tisAnswer()) : std::nullopt;
    }
    std::string id = platform::Desktop::current().inputSources().currentKeyboardSource().id;
    return id.empty() ? std::nullopt : std::optional(id);
}

std::optional<std::string> LayoutKeyTruth::currentSourceID() const {
    // A language without a source ID of its own falls through to the system's answer.
    if (LayoutRules::truthFromKeys() && observedByKeys_) {
        if (auto source = ManualInputSourceProfileV1::sourceIDForLanguage(*observedByKeys_)) {
            return source;
        }
    }
    return systemSourceID();
}

std::optional<std::string> LayoutKeyTruth::currentLanguage() const {
    return ManualInputSourceProfileV1::languageForSourceID(currentSourceID());
}

} // namespace marlet
