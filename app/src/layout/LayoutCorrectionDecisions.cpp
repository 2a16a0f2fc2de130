#include "common/Log.hpp"
#include "layout/LayoutAppPriors.hpp"
#include "layout/LayoutCorrectionDelivery.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSwitchSettings.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/ManualInputDecisionArbiterV1.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"

namespace marlet {
namespace {

std::string languageOrMark(const std::optional<std::string>& sourceID) {
    return ManualInputSourceProfileV1::languageForSourceID(sourceID).value_or("?");
}

ManualInputEventV1 event(ManualInputEventKindV1 kind, ManualInputAutomaticPhaseV1 phase) {
    return {kind, phase, false};
}

} // namespace

ManualInputDecisionV1
LayoutCorrectionDelivery::decideAutomaticCorrection(ManualInputAutomaticPhaseV1 phase, std::string_view text,
                                                    std::string_view target, bool dictionaryEvidence,
                                                    bool editMode, ManualInputTextCauseV1 cause) const {
    std::optional<std::string> current = parts_.keyTruth.currentSourceID();
    if (LayoutRules::alreadyExactByKeys() && parts_.keyTruth.lastKeyTruth()) {
        if (std::optional<std::string> keySource =
                ManualInputSourceProfileV1::sourceIDForLanguage(*parts_.keyTruth.lastKeyTruth())) {
            if (keySource != current) {
                Log::write("layout: «already there?» deciding by keys (" + languageOrMark(keySource) +
                           "), system says " + languageOrMark(current));
            }
            current = keySource;
        }
    }
    std::optional<std::string> targetSource = ManualInputSourceProfileV1::sourceIDForLanguage(target);
    bool confirmed = target == "ru" || parts_.priors.appPrior() == target;
    ManualInputConfidenceLevelV1 level = ManualInputConfidenceLevelV1::heuristic;
    if (dictionaryEvidence && !parts_.typing.isNativeHoldActive()) {
        confirmed = confirmed || parts_.typing.recentLang() == target;
        level = ManualInputConfidenceLevelV1::dictionary;
    } else {
        confirmed = false;
        level = dictionaryEvidence ? ManualInputConfidenceLevelV1::dictionary
                                   : ManualInputConfidenceLevelV1::heuristic;
    }
    const bool layout = cause == ManualInputTextCauseV1::layout;
    ManualInputConfidenceV1 confidence{level, std::nullopt, layout ? "layout.evaluator" : "spell.dictionary"};
    ManualInputProposalV1 proposal = ManualInputProposalV1::acceptedWith(
        std::string(text), layout ? targetSource : std::nullopt, std::move(confidence));

    ManualInputSnapshotV1 snapshot;
    snapshot.event = event(ManualInputEventKindV1::automaticText, phase);
    snapshot.scope = {!isCorrecting_, !parts_.frontmost.frontmostIsRemoteDesktop(), current};
    snapshot.settings = {layout && LayoutSwitchSettings::isEnabled(), false,
                         LayoutSwitchSettings::nativeSwitchEnabled()};
    snapshot.context = {editMode, confirmed};
    (layout ? snapshot.proposals.layout : snapshot.proposals.spell) = std::move(proposal);
    return ManualInputDecisionArbiterV1::decide(snapshot);
}

ManualInputDecisionV1 LayoutCorrectionDelivery::decideManualDoubleShift(
    std::string_view text, const std::optional<std::string>& targetSourceID, bool editMode) const {
    ManualInputSnapshotV1 snapshot;
    snapshot.event = event(ManualInputEventKindV1::manualDoubleShift, ManualInputAutomaticPhaseV1::boundary);
    snapshot.scope = {true, !parts_.frontmost.frontmostIsRemoteDesktop(), parts_.keyTruth.currentSourceID()};
    snapshot.context = {editMode, false};
    snapshot.proposals.manual = ManualInputProposalV1::acceptedWith(
        std::string(text), targetSourceID,
        {ManualInputConfidenceLevelV1::explicit_, std::nullopt, "manual.double_shift"});
    return ManualInputDecisionArbiterV1::decide(snapshot);
}

ManualInputDecisionV1 LayoutCorrectionDelivery::decideUndo(const PendingCorrection& pending) const {
    ManualInputSnapshotV1 snapshot;
    snapshot.event = event(ManualInputEventKindV1::undo, ManualInputAutomaticPhaseV1::boundary);
    snapshot.scope = {!isCorrecting_, !parts_.frontmost.frontmostIsRemoteDesktop(),
                      parts_.keyTruth.currentSourceID()};
    snapshot.undo = {true, pending.original,
                     pending.kind == LayoutSwitcherRecords::CorrectionKind::layout
                         ? ManualInputTextCauseV1::layout
                         : ManualInputTextCauseV1::spell,
                     pending.previousSourceID, pending.didSwitch};
    return ManualInputDecisionArbiterV1::decide(snapshot);
}

} // namespace marlet
