#pragma once

#include "accessibility/TextWriteOrigin.hpp"
#include "accessibility/TextWriteTrace.hpp"
#include "delivery/DeliveryRepair.hpp"
#include "layout/InputSourceWatch.hpp"
#include "layout/LayoutAppMode.hpp"
#include "layout/LayoutGates.hpp"
#include "layout/LayoutSwitchSound.hpp"
#include "layout/SpellData.hpp"
#include "layout/TypingContextProfile.hpp"
#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/foundation/NotificationCenter.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The layout switcher. Main thread.
class LayoutSwitcher {
public:
    using BoundaryGates = marlet::BoundaryGates;
    using LiveLadder = marlet::LiveLadder;

    // How the current word began.
    enum class BufStart { clean, click, nav, mod, bs };

    // The screen-truth verdict: the field shows the key stream's word in another layout.
    struct ScreenTruthVerdict {
        std::string stream;
        std::string screen;
        bool operator==(const ScreenTruthVerdict&) const = default;
    };

    // What the evaluator holds for delivering a correction of the word it closed; passed through
    // to the correction delivery untouched.
    struct CorrectionDelivery {
        std::optional<std::string> boundary;
        BufStart bufStart = BufStart::clean;
        bool boundaryIsLineBreak = false;
        bool boundaryDelivered = false;
        std::function<bool()> shouldApply;
    };

    struct OwnSourceWrite {
        std::string sourceID;
        double at = 0;
    };

    static constexpr std::string_view APP_MODES_KEY = "layoutAppModes";
    static constexpr std::string_view EXCLUDED_APPS_KEY = "layoutExcludedApps";
    static constexpr std::string_view EXCLUDED_APPS_SEEDED_KEY = "layoutExcludedAppsSeeded";

    static LayoutSwitcher& shared();
    LayoutSwitcher();
    // The layout models folder: the checkout's "layout/models" in a developer run, else the
    // bundle's "layout-models", else empty.
    static std::filesystem::path defaultModelsDir();
    // Seeds the high-risk exclusions, then starts the application-activation observer and its
    // watchers.
    void startObservers();

    // The typed-key generation: one more for each physical key-down the router passes on, and
    // before a tap gap.
    std::int64_t typedGen() const { return typedGen_; }
    void noteTypedKey() { ++typedGen_; }

    // Events were lost: the field state, the pending correction and the last conversion are stale.
    void handleEventTapGap();
    // Whether the switcher takes the key-down (it is then swallowed).
    bool handleKeyDown(const platform::Event& event);
    void handleClick(bool adoptOnly);
    void handleMouseUp();
    void handleRightShift(bool down, bool polishBound, bool otherShiftHeld);
    void noteKeyBetweenShifts();
    void noteLeftCommand(bool down);
    void noteCommandShortcut();
    void handlePolishTap();
    void resetPolishTap();
    // A dictation starts: polishing that waits to run live is dropped.
    void cancelLivePolish();

    // --- Typing context and word data.
    std::optional<std::string> recentLang;
    std::optional<std::string> lastNonEnglishTyped;
    std::string prevWord;
    std::string buf;
    BufStart bufStart = BufStart::clean;
    void setPrevWord(std::string word);
    std::filesystem::path modelsDir;
    std::map<std::string, TypingContextProfile::Frequencies, std::less<>> typingContextFrequencies;
    SpellData::Frequencies corpusFreq;
    std::optional<std::string> spellLang; // the spelling checker's language for Russian
    // Every "."-separated piece of the word is a known word or an exception of the language.
    bool isDottedTokenWord(std::string_view word, std::string_view language) const;
    // Words never converted: the built-in list, the person's exceptions, the personal dictionary.
    bool isExceptionWord(std::string_view lowercasedWord) const;
    // The built-in list and the person's exceptions only.
    bool isNeverConvertWord(std::string_view word) const;

    // Hands a conversion of the word to the correction delivery; true when it was delivered.
    bool tryCorrection(std::string_view word, std::string_view text, std::string_view to,
                       const CorrectionDelivery& delivery);
    // The correction delivery, given by whoever assembles the switcher.
    std::function<bool(std::string_view word, std::string_view text, std::string_view to,
                       const CorrectionDelivery&)>
        correctionDelivery;

    // --- Input sources.
    // Harness attachments: while any is set, a harness drives the switcher (no packs, no probes).
    std::function<std::optional<std::string>()> sourceIDProvider;
    std::function<void(const std::string&)> correctionSink;
    std::function<void(const std::string&)> liveProbeSink;
    bool hasHarnessAttachment() const { return sourceIDProvider || correctionSink || liveProbeSink; }
    // The input source as the system reports it (or the harness, or the compose stage).
    std::optional<std::string> systemSourceID() const;
    std::optional<std::string> currentSourceID() const;

    // --- Input-source watch.
    std::optional<OwnSourceWrite> ownTISWrite;
    std::optional<std::string> sourceWatchLastID;
    std::optional<InputSourceChange> lastSourceChange;
    std::optional<double> humanKeyAt;
    std::optional<double> humanBackspaceAt;
    std::optional<double> lastCyrillicKeyAt;
    platform::NotificationCenter::Token sourceWatchObserver;
    double sourceWatchLastLogAt = -std::numeric_limits<double>::infinity();
    std::int64_t sourceWatchUnlogged = 0;
    // The other programs that tap the keyboard, for the change line.
    std::function<std::vector<std::string>()> rivalTapNames;
    void startInputSourceWatch();
    void noteOwnSourceWrite(std::string sourceID, double at);
    void noteHumanKey(std::uint16_t keyCode, double at);
    void noteTypedCharacters(std::string_view text, double at);
    void recordInputSourceChange(const InputSourceWatch::Observation& observation);

    // --- Application modes.
    LayoutAppMode activeAppMode = LayoutAppMode::normal;
    BoundaryGates boundaryGatesBase;
    LiveLadder liveLadderBase;
    BoundaryGates boundaryGates() const;
    LiveLadder liveLadder() const;
    LayoutAppMode appModeForBundleID(const std::optional<std::string>& bundleID) const;
    bool isAppExcluded(const std::optional<std::string>& bundleID) const;
    std::map<std::string, LayoutAppMode> appModes() const;
    void setAppModes(const std::map<std::string, LayoutAppMode>& modes);
    std::set<std::string> excludedApps() const;
    void setExcludedApps(const std::set<std::string>& apps);
    bool setAppMode(std::string_view bundleID, LayoutAppMode mode);
    bool excludeApp(std::string_view bundleID) { return setAppMode(bundleID, LayoutAppMode::off); }
    bool includeApp(std::string_view bundleID) { return setAppMode(bundleID, LayoutAppMode::normal); }
    bool excludeAppAtURL(const std::filesystem::path& url);
    void seedHighRiskExclusions();
    void forgetWordState();

    // --- The typist: synthetic keys into the focused field, and the read-back after a delivery.
    static const std::set<std::string, std::less<>>& terminalBundleIDs();
    // Types the text as marked Unicode key events (into the sink or the virtual test field instead
    // while one is set) under a write trace of the origin, and answers the trace.
    TextWriteTraceToken typeText(std::string_view text, TextWriteOrigin origin, bool carrySpaces);
    // One key-down and one key-up per piece of the text, not yet posted.
    static std::vector<platform::Event> unicodeKeyEvents(std::string_view text, bool carrySpaces);
    // One press of the key with the modifiers, marked as the app's own.
    void sendKey(std::uint16_t keyCode, std::uint64_t flags);
    // Reads the field back after the delay and logs whether the typed text landed; nothing while a
    // sink is set or for an empty text.
    void scheduleDeliveryAudit(std::string text, std::string app, TextWriteTraceToken trace,
                               std::optional<DeliveryRepair::FieldSnapshot> snapshot,
                               std::optional<platform::AXElement> element, double delay);

    // --- Input-source selection state that the word state reset clears.
    std::optional<std::string> graceTarget;
    std::optional<std::string> layoutVerifyTarget;
    LayoutSwitchSound::Policy layoutVerifySound =
        LayoutSwitchSound::Policy::destination(LayoutSwitchSound::Trigger::retry);
    int layoutVerifyRetries = 0;
    bool liveActive = false;
    bool liveFlippedWord = false;

private:
    std::int64_t typedGen_ = 0;
};

// The layout switcher's work on the app's own text fields.
class OwnFieldLayout {
public:
    static OwnFieldLayout& shared();
    void start();
};

} // namespace marlet
