#include "layout/LayoutSwitcher.hpp"

#include "common/DeveloperRoot.hpp"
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
