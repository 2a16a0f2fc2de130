#include "layout/LayoutSwitcher.hpp"

#include "common/DeveloperRoot.hpp"
#include "layout/LayoutAppStats.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutText.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "layout/TypingFixLanguages.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

namespace marlet {
namespace {

constexpr std::size_t contextWordsKept = 4;

using LayoutClock::now;

} // namespace

LayoutSwitcher& LayoutSwitcher::shared() {
    return platform::Platform::current().shared<LayoutSwitcher>();
}

LayoutSwitcher::LayoutSwitcher()
    : graceWindow(LayoutRules::graceWindow()),
      appModes_(frontmost_, {.appExcluded = [this] { resetForExcludedApp(); }}),
      words_(LayoutWordData::modelsDirectory(),
             {.languageOfWord = [this](std::string_view word) { return languageOfWord(word); },
              .modelsArrived = [this] { handleEventTapGap(); },
              .normalGate = [this] { return appModes_.boundaryGates().normal; }}),
      diagnostics_(frontmost_, [this] { return bool(correctionSink); }),
      writes_(generations_, frontmost_, diagnostics_) {}

void LayoutSwitcher::start() {
    appModes_.seedHighRiskExclusions();
    prefetchSwitchChords();
    if (isEnabled()) {
        words_.startModelLoad();
    }
    if (watchdog) {
        watchdog->invalidate();
    }
    watchdog = platform::RunLoop::main().scheduleTimer(watchdogInterval, true,
                                                       [this, alive = lifetime()](platform::Timer&) {
                                                           if (!alive.expired()) {
                                                               watchdogTick();
                                                           }
                                                       });
    if (!appActivationObserver) {
        auto& workspace = platform::Desktop::current().workspace();
        appActivationObserver = workspace.notificationCenter().observe(
            std::string(platform::Workspace::didActivateApplication),
            [this, alive = lifetime()](const platform::Notification& notification) {
                if (alive.expired()) {
                    return;
                }
                const platform::Json* app = notification.userInfo.is_object()
                                                ? &notification.userInfo[platform::Workspace::applicationKey]
                                                : nullptr;
                handleAppActivation(app ? platform::RunningApplication::fromJson(*app) : std::nullopt);
            },
            &workspace, &platform::DispatchQueue::main());
    }
}

bool LayoutSwitcher::isEnabled() const {
    if (LayoutRules::layoutOff()) {
        return false;
    }
    if (auto stored = platform::Defaults::standard().boolValue(ENABLED_KEY)) {
        return *stored;
    }
    return TypingFixLanguages::isAvailable();
}

// Turning on never reads the models here: a read on the main thread outlasts the tap's wait for
// the key it answers, so keys pass untouched until the background publish.
void LayoutSwitcher::setEnabled(bool enabled) {
    (void)platform::Defaults::standard().set(ENABLED_KEY, enabled);
    if (enabled && !words_.loaded()) {
        words_.startModelLoad();
    }
    buf.clear();
    recentLang.reset();
}

bool LayoutSwitcher::liveConvertEnabled() const {
    return platform::Defaults::standard().boolValue(LIVE_KEY).value_or(true);
}

bool LayoutSwitcher::nativeSwitchEnabled() const {
    return platform::Defaults::standard().boolValue(NATIVE_KEY).value_or(true);
}

bool LayoutSwitcher::spellGuessEnabled() const {
    return platform::Defaults::standard().boolValue(SPELL_GUESS_KEY).value_or(false);
}

// Live polishing is not scheduled by anything yet, so the slot stays empty until it is; a dictation
// still drops whatever waits in it.
void LayoutSwitcher::cancelLivePolish() {
    if (liveWork) {
        std::exchange(liveWork, nullptr)->cancel();
    }
}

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

void LayoutSwitcher::setPrevBoundary(std::optional<std::string> boundary) {
    prevBoundary = std::move(boundary);
    if (!prevBoundary) {
        leftOfWord = LeftOfWord{};
    }
}

void LayoutSwitcher::setBufStart(BufStart start) {
    bufStart = start;
    if (start == BufStart::click || start == BufStart::nav || start == BufStart::mod) {
        leftOfWord = LeftOfWord{};
    }
}

void LayoutSwitcher::setCorrecting(bool correcting) {
    isCorrecting = correcting;
    if (!correcting) {
        pendingPolishSelection.reset();
    }
}

void LayoutSwitcher::noteVeto(std::string code) {
    lastVeto = code;
    if (vetoSink) {
        vetoSink(code);
    }
}

void LayoutSwitcher::appendTypedLine(std::string_view text) {
    if (text.find_first_of("\n\r") != std::string_view::npos) {
        resetTypedLine();
        return;
    }
    if (typedLine.empty()) {
        typedLineStartedAt = now();
    }
    typedLine += text;
    std::optional<std::size_t> added = LayoutText::simpleCount(text);
    typedLineLength = typedLineLength && added ? std::optional(*typedLineLength + *added) : std::nullopt;
    if ((typedLineLength ? *typedLineLength : LayoutText::characterCount(typedLine)) > typedLineCap) {
        resetTypedLine();
    }
}

void LayoutSwitcher::dropLastTypedLineCharacter() {
    if (!typedLine.empty()) {
        typedLine.resize(typedLine.size() - platform::Text::lastGrapheme(typedLine).size());
        if (typedLineLength) {
            --*typedLineLength;
        }
    }
}

void LayoutSwitcher::resetTypedLine() {
    typedLine.clear();
    typedLineLength = 0;
    typedLineStartedAt = LayoutSwitcherRecords::distantPast;
}

std::optional<std::string> LayoutSwitcher::cleanTypedLine() const {
    if (typedLine.empty() || typedLine.find_first_of("\n\r") != std::string::npos ||
        !(generations_.lastWriteAt() < typedLineStartedAt)) {
        return std::nullopt;
    }
    return typedLine;
}

std::optional<std::string> LayoutSwitcher::sharedLetterLanguage(std::string_view word,
                                                                const std::optional<std::string>& next,
                                                                bool on) const {
    if (!on || !next || !LayoutText::isLetter(*next) || LayoutText::lettersOnly(word).empty()) {
        return std::nullopt;
    }
    std::optional<std::string> nextLanguage = languageOfWord(*next);
    std::optional<std::string> wordLanguage = languageOfWord(word);
    return nextLanguage && nextLanguage == wordLanguage ? nextLanguage : std::nullopt;
}

std::optional<std::string> LayoutSwitcher::currentLanguage() const {
    return ManualInputSourceProfileV1::languageForSourceID(currentSourceID());
}

std::optional<std::string> LayoutSwitcher::phraseStartPrior() const {
    if (phraseStartPriorProvider) {
        return phraseStartPriorProvider();
    }
    const std::optional<std::string>& bundle = LayoutAppStats::shared().bundle();
    if (ownFieldActive || !bundle) {
        return std::nullopt;
    }
    return LayoutAppStats::shared().phraseStartPrior(*bundle);
}

std::optional<std::string> LayoutSwitcher::appPrior() const {
    // Inside one of the app's own fields no application's prior speaks, a provider's neither.
    if (!LayoutRules::appPriorConfirms() || ownFieldActive) {
        return std::nullopt;
    }
    if (appPriorProvider) {
        return appPriorProvider();
    }
    const std::optional<std::string>& bundle = LayoutAppStats::shared().bundle();
    if (!bundle) {
        return std::nullopt;
    }
    return LayoutAppStats::shared().appPrior(*bundle);
}

} // namespace marlet
