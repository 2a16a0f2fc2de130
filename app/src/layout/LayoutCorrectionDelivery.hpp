#pragma once

#include "layout/LayoutSwitcherRecords.hpp"
#include "layout/LayoutWordEvaluator.hpp"
#include "layout/LayoutWordVerdict.hpp"
#include "layout/ManualInputDecisionV1.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

class LayoutAppPriors;
class LayoutAppStats;
class LayoutDeliveryAudit;
class LayoutDisagreementMemory;
class LayoutFieldProbes;
class LayoutFieldWrites;
class LayoutFrontmostApp;
class LayoutKeyTruth;
class LayoutSourceSelection;
class LayoutSourceWatch;
class LayoutTypingState;
class LayoutWordData;
class LayoutWordTests;

// The correction delivery: carries out what the judgement of a finished word decided. It asks the
// manual-input model, erases the word (and a delivered boundary), types the conversion and the
// boundary, asks for the target's input source, leaves the records of undo and veto and audits
// what reached the field. It holds the correcting lock that keeps one write at a time, which the
// manual converter, the undo and polish above take too. Main thread.
class LayoutCorrectionDelivery {
public:
    using BufStart = LayoutSwitcherRecords::BufStart;
    using CorrectionDelivery = LayoutSwitcherRecords::CorrectionDelivery;
    using CorrectionEvent = LayoutSwitcherRecords::CorrectionEvent;
    using PendingCorrection = LayoutSwitcherRecords::PendingCorrection;

    // What the delivery reads and writes of the switcher.
    struct Parts {
        LayoutWordData& words;
        const LayoutWordEvaluator& evaluator;
        const LayoutWordTests& tests;
        LayoutDisagreementMemory& disagreements;
        const LayoutKeyTruth& keyTruth;
        const LayoutSourceWatch& sourceWatch;
        const LayoutFrontmostApp& frontmost;
        LayoutTypingState& typing;
        LayoutFieldWrites& writes;
        LayoutFieldProbes& probes;
        LayoutSourceSelection& selection;
        LayoutDeliveryAudit& deliveryAudit;
        const LayoutAppPriors& priors;
    };
    // The harness that takes the corrections instead of the field, and the observer of every
    // judgement; both belong to whoever assembles the switcher.
    struct Sinks {
        const std::function<void(const CorrectionEvent&)>& correctionSink;
        const std::function<void(bool converted, const std::string& reason)>& decisionSink;
    };

    LayoutCorrectionDelivery(Parts parts, Sinks sinks, std::function<LayoutAppStats&()> stats);
    LayoutCorrectionDelivery(const LayoutCorrectionDelivery&) = delete;
    LayoutCorrectionDelivery& operator=(const LayoutCorrectionDelivery&) = delete;

    // The word judged and its verdict carried out, the screen truth and an undo in the word taken
    // into the judgement. True when a correction was carried out.
    bool evaluateWord(std::string_view word, std::optional<std::string> boundary, BufStart start,
                      bool boundaryIsLineBreak, bool starterPass, bool boundaryWasAlreadyDelivered,
                      std::function<bool()> shouldApply = nullptr);
    // The verdict's notes made and its conversion delivered; true when the conversion was written.
    bool deliver(const std::string& word, const LayoutWordVerdict& verdict, CorrectionDelivery delivery);
    // Carries out the conversion of the word when the manual-input decision allows it. True when the
    // correction was carried out or handed to the own-field writer; false when refused or when the
    // write did not happen, so the boundary key reaches the field.
    bool tryCorrection(std::string_view word, std::string_view text, std::string_view to,
                       const CorrectionDelivery& delivery);

    // --- Decisions of the manual-input model.
    ManualInputDecisionV1 decideAutomaticCorrection(ManualInputAutomaticPhaseV1 phase, std::string_view text,
                                                    std::string_view target, bool dictionaryEvidence,
                                                    bool editMode, ManualInputTextCauseV1 cause) const;
    ManualInputDecisionV1 decideManualDoubleShift(std::string_view text,
                                                  const std::optional<std::string>& targetSourceID,
                                                  bool editMode) const;
    ManualInputDecisionV1 decideUndo(const PendingCorrection& pending) const;

    // --- The correcting lock.
    const bool& isCorrecting() const { return isCorrecting_; }
    // The end of correcting forgets a pending polish selection.
    void setCorrecting(bool correcting);
    void endCorrecting() { setCorrecting(false); }
    void logAndEndCorrecting(const std::string& message);
    // The standard refusal when a selection cannot be proven: logged, a brief note, correcting ends.
    void refuseSelectionWithoutProbe(const std::string& reason);
    // The token of the polish selection the lock is held for.
    std::optional<std::string>& pendingPolishSelection() { return pendingPolishSelection_; }

private:
    bool applyCorrection(const std::string& word, const std::string& converted, const std::string& target,
                         const CorrectionDelivery& delivery, const ManualInputDecisionV1& decision);
    void makeNotes(const std::vector<LayoutWordVerdict::Note>& notes);

    Parts parts_;
    Sinks sinks_;
    std::function<LayoutAppStats&()> stats_;
    bool isCorrecting_ = false;
    std::optional<std::string> pendingPolishSelection_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace marlet
