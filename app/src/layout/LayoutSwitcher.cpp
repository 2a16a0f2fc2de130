#include "layout/LayoutSwitcher.hpp"

#include "common/DeveloperRoot.hpp"
#include "layout/LayoutText.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

std::filesystem::path LayoutSwitcher::defaultModelsDir() {
    if (auto checkout = DeveloperRoot::repositoryAppending("layout/models");
        checkout && platform::Files::exists(*checkout)) {
        return *checkout;
    }
    std::filesystem::path resources = platform::Bundle::main().resourcesPath();
    return resources.empty() ? resources : resources / "layout-models";
}

LayoutSwitcher& LayoutSwitcher::shared() {
    return platform::Platform::current().shared<LayoutSwitcher>();
}

LayoutSwitcher::LayoutSwitcher() : modelsDir(defaultModelsDir()) {}

void LayoutSwitcher::startObservers() {
    seedHighRiskExclusions();
}

// Least body: typing is not handled yet: the switcher takes no key and its gestures do nothing.
void LayoutSwitcher::handleEventTapGap() {}
bool LayoutSwitcher::handleKeyDown(const platform::Event&) {
    return false;
}
void LayoutSwitcher::handleClick(bool) {}
void LayoutSwitcher::handleMouseUp() {}
void LayoutSwitcher::handleRightShift(bool, bool, bool) {}
void LayoutSwitcher::noteKeyBetweenShifts() {}
void LayoutSwitcher::noteLeftCommand(bool) {}
void LayoutSwitcher::noteCommandShortcut() {}
void LayoutSwitcher::handlePolishTap() {}
void LayoutSwitcher::resetPolishTap() {}
// Least body: live polishing is not built yet, so nothing waits to be cancelled.
void LayoutSwitcher::cancelLivePolish() {}

// Least body: the previous words beyond the last one and the context words are not kept yet.
void LayoutSwitcher::setPrevWord(std::string word) {
    prevWord = std::move(word);
}

// Least body: the built-in list, the person's exceptions and the personal dictionary are not
// loaded yet, so no word is an exception.
bool LayoutSwitcher::isExceptionWord(std::string_view) const {
    return false;
}
bool LayoutSwitcher::isNeverConvertWord(std::string_view) const {
    return false;
}

// Least body: the correction delivery is not built yet; without one given, nothing is delivered.
bool LayoutSwitcher::tryCorrection(std::string_view word, std::string_view text, std::string_view to,
                                   const CorrectionDelivery& delivery) {
    return correctionDelivery && correctionDelivery(word, text, to, delivery);
}

// Least body: the known-word tests of the evaluator are not built yet; a piece is known when the
// language's typing-context frequencies list it.
bool LayoutSwitcher::isDottedTokenWord(std::string_view word, std::string_view language) const {
    auto frequencies = typingContextFrequencies.find(language);
    if (frequencies == typingContextFrequencies.end() || word.empty()) {
        return false;
    }
    std::size_t start = 0;
    while (start <= word.size()) {
        std::size_t dot = word.find('.', start);
        std::string piece =
            LayoutText::lowercased(word.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (!piece.empty() && !frequencies->second.contains(piece) && !isExceptionWord(piece)) {
            return false;
        }
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return true;
}

// Least body: the compose stage holds no input source of its own yet, so while it is active the
// system's source stands.
std::optional<std::string> LayoutSwitcher::systemSourceID() const {
    if (sourceIDProvider) {
        return sourceIDProvider();
    }
    std::string id = platform::Desktop::current().inputSources().currentKeyboardSource().id;
    return id.empty() ? std::nullopt : std::optional(id);
}

// Least body: the truth-from-keys rule (the source of the language seen in the typed keys) is not
// built yet; the system's source is the current one.
std::optional<std::string> LayoutSwitcher::currentSourceID() const {
    return systemSourceID();
}

OwnFieldLayout& OwnFieldLayout::shared() {
    return platform::Platform::current().shared<OwnFieldLayout>();
}

// Least body: the app's own text fields are not watched yet.
void OwnFieldLayout::start() {}

} // namespace marlet
