#include "layout/LayoutSwitcher.hpp"

#include "common/DeveloperRoot.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "layout/TypingFixLanguages.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <array>

namespace marlet {
namespace {

// The clients into which synthetic input does not arrive.
constexpr std::array<std::string_view, 5> remoteDesktopIDs{
    "com.carriez.rustdesk", "com.realvnc.vncviewer", "com.teamviewer.TeamViewer", "com.anydesk.anydeskmac",
    "com.apple.ScreenSharing"};
constexpr std::size_t contextWordsKept = 4;
constexpr double disagreementVetoTTL = 900;

// MARLET_LAYOUT_OFF, read once per process.
struct LayoutOff {
    bool value = platform::Environment::current().is("MARLET_LAYOUT_OFF", "1");
};

} // namespace

std::string_view rawValue(LayoutSwitcher::BufStart start) {
    switch (start) {
    case LayoutSwitcher::BufStart::clean:
        return "clean";
    case LayoutSwitcher::BufStart::click:
        return "click";
    case LayoutSwitcher::BufStart::nav:
        return "nav";
    case LayoutSwitcher::BufStart::mod:
        return "mod";
    case LayoutSwitcher::BufStart::bs:
        return "bs";
    }
    return "clean";
}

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

LayoutSwitcher::LayoutSwitcher()
    : modelsDir(defaultModelsDir()), openDictConverts(!LayoutRules::openDictNoConvert()),
      liveEnglishPrefixOn(LayoutRules::liveEnPrefix()),
      spellReadStarter_([this] { startBackgroundRead(false, !spellLoaded); }) {}

void LayoutSwitcher::start() {
    seedHighRiskExclusions();
    if (isEnabled()) {
        startModelLoad();
    }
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

void LayoutSwitcher::setPrevWord(std::string word) {
    if (word.empty()) {
        prevWord2.clear();
        contextWords.clear();
    } else {
        prevWord2 = std::move(prevWord);
        contextWords.insert(contextWords.begin(), word);
        if (contextWords.size() > contextWordsKept) {
            contextWords.resize(contextWordsKept);
        }
    }
    prevWord = std::move(word);
}

void LayoutSwitcher::noteVeto(std::string code) {
    lastVeto = code;
    if (vetoSink) {
        vetoSink(code);
    }
}

bool LayoutSwitcher::isEnabled() const {
    if (platform::Platform::current().shared<LayoutOff>().value) {
        return false;
    }
    if (auto stored = platform::Defaults::standard().boolValue(ENABLED_KEY)) {
        return *stored;
    }
    return TypingFixLanguages::isAvailable();
}

// Least body: turning the switcher on does not start loading the layout models yet.
void LayoutSwitcher::setEnabled(bool enabled) {
    (void)platform::Defaults::standard().set(ENABLED_KEY, enabled);
}

std::optional<std::string> LayoutSwitcher::currentLanguage() const {
    return ManualInputSourceProfileV1::languageForSourceID(currentSourceID());
}

// Least body: the applications' learned priors come with the switcher's per-application
// statistics; until then only a provider, when one is set, gives a prior.
std::optional<std::string> LayoutSwitcher::phraseStartPrior() const {
    if (phraseStartPriorProvider) {
        return phraseStartPriorProvider();
    }
    return std::nullopt;
}

std::optional<std::string> LayoutSwitcher::appPrior() const {
    if (!LayoutRules::appPriorConfirms()) {
        return std::nullopt;
    }
    if (appPriorProvider) {
        return appPriorProvider();
    }
    return std::nullopt;
}

// Least body: the correction delivery is not built yet; without one given, nothing is delivered.
bool LayoutSwitcher::tryCorrection(std::string_view word, std::string_view text, std::string_view to,
                                   const CorrectionDelivery& delivery) {
    // The delivery may select another input source: the evaluation's conversions after it read the
    // key maps afresh.
    if (evaluationMemo_) {
        evaluationMemo_->readings = {};
    }
    return correctionDelivery && correctionDelivery(word, text, to, delivery);
}

bool LayoutSwitcher::isVetoedByDisagreement(std::string_view token) {
    if (disagreementVeto.empty()) {
        return false;
    }
    Split slashes = splitSlashes(token);
    Split split = splitPunctuation(slashes.core, punctAll(), std::nullopt, false);
    auto entry = disagreementVeto.find(LayoutText::lowercased(split.core));
    if (entry == disagreementVeto.end()) {
        return false;
    }
    if (platform::Platform::current().clock().uptime() - entry->second < disagreementVetoTTL) {
        return true;
    }
    disagreementVeto.erase(entry);
    return false;
}

// Least body: the focused-application cache comes with the correction delivery; the workspace's
// frontmost application answers meanwhile.
std::optional<std::string> LayoutSwitcher::frontmostBundleID() const {
    return frontmost_.bundleID();
}

std::optional<int> LayoutSwitcher::frontmostPID() const {
    return platform::Desktop::current().workspace().frontmostPid();
}

bool LayoutSwitcher::frontmostIsRemoteDesktop() const {
    std::optional<std::string> id = frontmostBundleID();
    return id && std::ranges::find(remoteDesktopIDs, *id) != remoteDesktopIDs.end();
}

LayoutAppMode LayoutSwitcher::frontmostAppMode() const {
    return appModeForBundleID(frontmostBundleID());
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

std::optional<std::string> LayoutSwitcher::currentSourceID() const {
    if (LayoutRules::truthFromKeys() && observedByKeys) {
        if (auto source = ManualInputSourceProfileV1::sourceIDForLanguage(*observedByKeys)) {
            return source;
        }
    }
    return systemSourceID();
}

OwnFieldLayout& OwnFieldLayout::shared() {
    return platform::Platform::current().shared<OwnFieldLayout>();
}

// Least body: the app's own text fields are not watched yet.
void OwnFieldLayout::start() {}

} // namespace marlet
