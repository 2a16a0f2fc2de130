#pragma once

#include "layout/FieldContext.hpp"
#include "layout/LayoutAppPriors.hpp"
#include "layout/LayoutCaretAdoption.hpp"
#include "layout/LayoutCorrectionDelivery.hpp"
#include "layout/LayoutDeliveryAudit.hpp"
#include "layout/LayoutDisagreementMemory.hpp"
#include "layout/LayoutEditAudit.hpp"
#include "layout/LayoutFieldContexts.hpp"
#include "layout/LayoutFieldDiagnostics.hpp"
#include "layout/LayoutFieldProbes.hpp"
#include "layout/LayoutFieldWrites.hpp"
#include "layout/LayoutFlipMemory.hpp"
#include "layout/LayoutFlipThenProbe.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "layout/LayoutIntake.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutLiveFlip.hpp"
#include "layout/LayoutManualConverter.hpp"
#include "layout/LayoutPackContext.hpp"
#include "layout/LayoutPerAppModes.hpp"
#include "layout/LayoutShiftGestures.hpp"
#include "layout/LayoutSourceSelection.hpp"
#include "layout/LayoutSourceWatch.hpp"
#include "layout/LayoutStarterCheck.hpp"
#include "layout/LayoutSwitchChords.hpp"
#include "layout/LayoutSwitchSettings.hpp"
#include "layout/LayoutSwitcherRecords.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutUndo.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/LayoutWordEvaluator.hpp"
#include "layout/LayoutWordTests.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/desktop/RunningApplication.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/RunLoop.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The layout switcher, the one object the rest of the app meets: it builds its components, wires
// their news to one another and hands each key, click and gap to them; each component keeps its own
// state. Main thread.
class LayoutSwitcher {
public:
    using BufStart = LayoutSwitcherRecords::BufStart;
    using LeftOfWord = LayoutSwitcherRecords::LeftOfWord;
    using PendingCorrection = LayoutSwitcherRecords::PendingCorrection;
    using LastLayoutConversion = LayoutSwitcherRecords::LastLayoutConversion;
    using CorrectionEvent = LayoutSwitcherRecords::CorrectionEvent;
    using LiveProbe = LayoutSwitcherRecords::LiveProbe;
    using ChordStartMemo = LayoutSwitcherRecords::ChordStartMemo;
    using ScreenTruthVerdict = LayoutSwitcherRecords::ScreenTruthVerdict;
    using FieldContext = LayoutSwitcherRecords::FieldContext;

    using CorrectionDelivery = LayoutSwitcherRecords::CorrectionDelivery;
    using DictationHold = LayoutIntake::DictationHold;

    // Settings keys.
    static constexpr std::string_view ENABLED_KEY = LayoutSwitchSettings::enabledKey;
    static constexpr std::string_view SPELL_GUESS_KEY = LayoutSwitchSettings::spellGuessKey;
    static constexpr std::string_view LIVE_KEY = LayoutSwitchSettings::liveKey;
    static constexpr std::string_view NATIVE_KEY = LayoutSwitchSettings::nativeKey;
    static constexpr std::string_view EXC_KEY = LayoutWordData::EXC_KEY;
    static constexpr double layoutSelectionDelay = LayoutSourceSelection::layoutSelectionDelay;
    static constexpr double verifyWindow = LayoutSourceSelection::verifyWindow;
    static constexpr double watchdogInterval = 1.5;

    static LayoutSwitcher& shared();
    LayoutSwitcher();
    LayoutFrontmostApp& frontmost() { return frontmost_; }
    const LayoutFrontmostApp& frontmost() const { return frontmost_; }
    LayoutPerAppModes& perAppModes() { return appModes_; }
    LayoutWordData& words() { return words_; }
    const LayoutWordData& words() const { return words_; }
    LayoutFieldWrites& writes() { return writes_; }
    LayoutTypingState& typing() { return typing_; }
    const LayoutTypingState& typing() const { return typing_; }
    LayoutKeyTruth& keyTruth() { return keyTruth_; }
    const LayoutKeyTruth& keyTruth() const { return keyTruth_; }
    LayoutSourceWatch& sourceWatch() { return sourceWatch_; }
    LayoutSourceSelection& selection() { return selection_; }
    LayoutEditAudit& editAudit() { return editAudit_; }
    LayoutDeliveryAudit& deliveryAudit() { return deliveryAudit_; }
    LayoutFieldProbes& probes() { return probes_; }
    const LayoutPackContext& packContext() const { return packs_; }
    LayoutWordTests& wordTests() { return wordTests_; }
    const LayoutWordTests& wordTests() const { return wordTests_; }
    LayoutDisagreementMemory& disagreements() { return disagreements_; }
    LayoutAppPriors& priors() { return priors_; }
    const LayoutWordEvaluator& evaluator() const { return evaluator_; }
    LayoutCorrectionDelivery& correction() { return correction_; }
    LayoutCaretAdoption& caret() { return caret_; }
    LayoutLiveFlip& live() { return live_; }
    const LayoutLiveFlip& live() const { return live_; }
    LayoutUndo& undo() { return undo_; }
    const LayoutSourceSelection& selection() const { return selection_; }
    const LayoutPerAppModes& perAppModes() const { return appModes_; }
    LayoutSwitcher(const LayoutSwitcher&) = delete;
    LayoutSwitcher& operator=(const LayoutSwitcher&) = delete;

    // --- Lifecycle.
    // The service start, once at launch: the protected applications, the switch chords, the model
    // load when switching is on, the watchdog and the application-activation observer.
    void start();
    bool isEnabled() const;
    // Writes the setting; turning on reads what is missing off the main thread, and keys pass
    // untouched until the models are in.
    void setEnabled(bool enabled);
    bool liveConvertEnabled() const;
    bool nativeSwitchEnabled() const;
    bool spellGuessEnabled() const;
    // What the dictation keys tell the switcher; given by the shell.
    DictationHold dictationHold;

    // The typed-key generation: one more for each physical key-down the router passes on, and
    // before a tap gap.
    std::int64_t typedGen() const { return generations_.typed(); }
    void noteTypedKey() { generations_.noteTypedKey(); }
    LayoutGenerations& generations() { return generations_; }
    const LayoutGenerations& generations() const { return generations_; }

    // --- Keys, clicks and gaps, as the input router hands them over.
    bool handleKeyDown(const platform::Event& event, bool oneGesture, bool ownTranslation,
                       bool idleReselect) {
        return intake_.handleKeyDown(event, oneGesture, ownTranslation, idleReselect);
    }
    void handleEventTapGap() { intake_.handleEventTapGap(); }
    void handleClick(bool adopt) { intake_.handleClick(adopt); }
    void noteLeftCommand(bool down) { selection_.noteLeftCommand(down); }
    void noteUserCommand() { selection_.noteUserCommand(); }
    LayoutIntake& intake() { return intake_; }
    // The watchdog's tick: a stuck correction lock and an idle live flip are let go.
    void watchdogTick();

    // Told the outcome of every evaluated word: converted or not, and the reason code that kept it
    // or the rule that converted it.
    std::function<void(bool converted, const std::string& reason)> decisionSink;
    // The correcting lock, as polish above takes it too.
    void setCorrecting(bool correcting) { correction_.setCorrecting(correcting); }
    void endCorrecting() { correction_.endCorrecting(); }
    void logAndEndCorrecting(const std::string& message) { correction_.logAndEndCorrecting(message); }
    void refuseSelectionWithoutProbe(const std::string& reason) {
        correction_.refuseSelectionWithoutProbe(reason);
    }

    // --- Watchdog and service state.
    std::shared_ptr<platform::Timer> watchdog;
    bool wdCorrecting = false;
    platform::NotificationCenter::Token appActivationObserver;

    // Whether the word, lower-cased, is empty or already known (the quick actions ask).
    bool knowsWord(std::string_view word) const { return words_.knowsWord(word); }

    // --- The word evaluator and the correction delivery of its verdict.
    // True when a correction was carried out (or a language pack converted the word).
    bool evaluateWord(std::string_view word, std::optional<std::string> boundary, BufStart start,
                      bool boundaryIsLineBreak, bool starterPass, bool boundaryWasAlreadyDelivered,
                      std::function<bool()> shouldApply = nullptr) {
        return correction_.evaluateWord(word, std::move(boundary), start, boundaryIsLineBreak, starterPass,
                                        boundaryWasAlreadyDelivered, std::move(shouldApply));
    }

    // --- The person's word exceptions, as the settings window changes them.
    std::vector<LayoutWordExclusionOutcome> addWordExceptionsFromText(std::string_view text) {
        return words_.addWordExceptionsFromText(text);
    }
    bool removeWordException(std::string_view word) { return words_.removeWordException(word); }
    std::vector<std::string> sortedWordExceptions() { return words_.sortedWordExceptions(); }
    static constexpr std::string_view wordExclusionsDidChange = LayoutWordData::wordExclusionsDidChange;

    // Asks an application to build its accessibility tree; given by whoever assembles the switcher.
    std::function<void(std::int32_t pid)> accessibilityWarmup;

    // --- Input sources and their selection.
    // Harness attachments: while any is set, a harness drives the switcher (no packs, no probes).
    std::function<std::optional<std::string>()> sourceIDProvider;
    std::function<void(const CorrectionEvent&)> correctionSink;
    std::function<void(const LiveProbe&)> liveProbeSink;
    // Carries out a selection instead of the system and answers its status.
    std::function<int(const std::string&)> tisSelectOverride;
    bool hasHarnessAttachment() const { return sourceIDProvider || correctionSink || liveProbeSink; }

    // The other programs that tap the keyboard, for the change line.
    std::function<std::vector<std::string>()> rivalTapNames;

    // --- Application modes, as the settings window and the scenarios change them.
    std::vector<LayoutAppChoice> configuredAppChoices() const { return appModes_.configuredAppChoices(); }
    std::vector<LayoutAppChoice> appExclusionCandidates() const { return appModes_.appExclusionCandidates(); }
    bool excludeAppAtURL(const std::filesystem::path& url) { return appModes_.excludeAppAtURL(url); }
    bool setAppMode(std::string_view bundleID, LayoutAppMode mode) {
        return appModes_.setAppMode(bundleID, mode);
    }
    void setAppModes(const std::map<std::string, LayoutAppMode>& modes) { appModes_.setAppModes(modes); }

    // --- Writes into the focused field, as the delivery and polish above type through the switcher.
    std::optional<TextWriteTraceToken> typeText(std::string_view text,
                                                TextWriteOrigin origin = TextWriteOrigin::layout,
                                                bool asPackets = false) {
        return writes_.typeText(text, origin, asPackets);
    }
    void sendKey(std::uint16_t keyCode, std::uint64_t flags) { writes_.sendKey(keyCode, flags); }
    using ReplaceRoute = LayoutFieldWrites::ReplaceRoute;

    // --- The audits of what a write left in the field, as polish above hands its packets to them.
    using EditAuditJob = LayoutEditAudit::EditAuditJob;
    using EditAuditOwner = LayoutEditAudit::EditAuditOwner;

    // --- The manual converter of the double Shift and its flip memory.
    static constexpr std::string_view manualProfileID = LayoutManualConverter::manualProfileID;
    // A harness that takes the double Shift instead of the converter.
    std::function<void()> manualConvertSink;
    // What a polish-key tap starts; given by the shell.
    using PolishHooks = LayoutShiftGestures::PolishHooks;
    PolishHooks polishHooks;
    LayoutShiftGestures& gestures() { return gestures_; }
    LayoutManualConverter& manual() { return manual_; }
    LayoutFlipMemory& flipMemory() { return flipMemory_; }
    LayoutStarterCheck& starter() { return starter_; }
    LayoutFieldContexts& contexts() { return contexts_; }
    // The live polish waiting to run; nothing schedules one yet.
    std::shared_ptr<platform::WorkItem> liveWork;
    // A dictation starts: polishing that waits to run live is dropped.
    void cancelLivePolish();

    // Another application became active.
    void handleAppActivation(const std::optional<platform::RunningApplication>& application);
    // A handle that expires with the switcher: work scheduled for later holds it weakly.
    std::weak_ptr<const int> lifetime() const { return lifetime_; }

private:
    LayoutGenerations generations_;
    LayoutFrontmostApp frontmost_;
    LayoutPerAppModes appModes_;
    LayoutWordData words_;
    LayoutFieldDiagnostics diagnostics_;
    LayoutFieldWrites writes_;
    LayoutTypingState typing_;
    LayoutKeyTruth keyTruth_;
    LayoutPackContext packs_;
    LayoutWordTests wordTests_;
    LayoutDisagreementMemory disagreements_;
    LayoutAppPriors priors_;
    LayoutWordEvaluator evaluator_;
    LayoutSourceWatch sourceWatch_;
    LayoutSourceSelection selection_;
    LayoutEditAudit editAudit_;
    LayoutDeliveryAudit deliveryAudit_;
    LayoutFlipThenProbe flipThen_;
    LayoutFieldProbes probes_;
    LayoutCorrectionDelivery correction_;
    LayoutLiveFlip live_;
    LayoutUndo undo_;
    LayoutFlipMemory flipMemory_;
    LayoutManualConverter manual_;
    LayoutSwitchChords chords_;
    LayoutCaretAdoption caret_;
    LayoutStarterCheck starter_;
    LayoutFieldContexts contexts_;
    LayoutIntake intake_;
    LayoutShiftGestures gestures_;

public:
    // The last correction, for the scenarios that look at the one object the app meets.
    const std::optional<PendingCorrection>& lastCorrection = typing_.lastCorrection();
    // The correcting lock, and the token of the polish selection it is held for.
    const bool& isCorrecting = correction_.isCorrecting();
    std::optional<std::string>& pendingPolishSelection = correction_.pendingPolishSelection();
    // The words a double Shift flipped once, waiting for their second episode.
    const LayoutFlipMemory::Lessons& pendingManualLessons = flipMemory_.pendingManualLessons();
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace marlet
