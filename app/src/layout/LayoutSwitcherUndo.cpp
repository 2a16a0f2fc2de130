#include "accessibility/ComposeStage.hpp"
#include "accessibility/FocusSnapshot.hpp"
#include "common/Log.hpp"
#include "layout/LayoutAppStats.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/LayoutText.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "platform/foundation/Text.hpp"
#include "stats/MonthlyStats.hpp"

#include <algorithm>
#include <memory>

namespace marlet {
namespace {

using LayoutClock::now;

enum class UndoState { failed = 0, delivered = 1, pending = 2 };

std::string commaJoined(const std::vector<std::string>& codes) {
    std::string out;
    for (const std::string& code : codes) {
        out += (out.empty() ? "" : ",") + code;
    }
    return out;
}

std::int64_t undoCharacterCount(std::string_view text) {
    return static_cast<std::int64_t>(LayoutText::graphemeCount(text));
}

// A caret with nothing selected, inside the value.
bool isPlainCaret(const DeliveryRepair::FieldSnapshot& snapshot) {
    return snapshot.selStart && *snapshot.selStart >= 0 &&
           *snapshot.selStart <= static_cast<std::int64_t>(platform::Text::utf16Length(snapshot.value)) &&
           snapshot.selLength == 0;
}

} // namespace

bool LayoutSwitcher::isUndoEligible(const PendingCorrection& correction) const {
    if (correction.phase == ManualInputAutomaticPhaseV1::boundary) {
        return now() - correction.at < undoMaxAge;
    }
    return frontmost_.frontmostAppName() == correction.frontApp;
}

bool LayoutSwitcher::handleUndoKey(bool oneGesture) {
    if (!typing_.lastCorrection()) {
        return false;
    }
    const PendingCorrection correction = *typing_.lastCorrection();
    if (!isUndoEligible(correction)) {
        return false;
    }
    flipThen_.closeFlipProbe("undo-⌘Z");
    return undoLastCorrection(correction, oneGesture);
}

bool LayoutSwitcher::undoLastCorrection(const PendingCorrection& correction, bool oneGesture) {
    selection_.cancelPendingLayoutSelection();
    const ManualInputDecisionV1 decision = correction_.decideUndo(correction);
    if (decision.textAction().kind != ManualInputTextActionV1::Kind::restoreOriginal) {
        Log::write("layout: undo did not happen — " + commaJoined(decision.reasonCodes()) +
                   ", passing the key to the app");
        typing_.setLastCorrection(std::nullopt);
        return false;
    }
    correction_.setCorrecting(true);
    flipThen_.closeFlipProbe("undo-gesture");
    const UndoTransport transport = oneGesture ? UndoTransport::clipboard : UndoTransport::keys;
    UndoCapture capture{.correction = correction, .decision = decision, .transport = transport};
    capture.erase = undoCharacterCount(correction.converted) + (correction.boundary ? 1 : 0);
    capture.restore = correction.original;
    if (correction.leftover) {
        capture.erase += undoCharacterCount(correction.leftover->shownWithSpace());
        capture.restore = correction.leftover->typedWithSpace() + capture.restore;
    }
    if (correction.boundary) {
        const bool lineBreak = *correction.boundary == "\n" || *correction.boundary == "\r";
        if (transport == UndoTransport::keys || lineBreak) {
            capture.heldBoundary = correction.boundary;
        } else {
            capture.restore += *correction.boundary;
        }
    }
    if (transport == UndoTransport::clipboard) {
        capture.before = LayoutDeliveryAudit::undoFieldBeforeWrite();
    }
    capture.typedGen = generations_.typed();
    capture.cursorGen = generations_.cursor();
    capture.focusGen = FocusSnapshot::shared().generation();
    capture.sourceID = keyTruth_.currentSourceID();
    capture.pid = ComposeStage::isActive() ? std::nullopt : frontmost_.frontmostPID();
    capture.onStage = ComposeStage::isActive();
    capture.stillLast = typing_.lastCorrection() && typing_.lastCorrection()->id == correction.id;

    auto state = std::make_shared<UndoState>(UndoState::pending);
    auto returned = std::make_shared<bool>(false);
    writes_.replaceText(
        capture.erase, capture.restore, transport == UndoTransport::keys,
        [this, alive = lifetime(), state, returned, capture](bool delivered, ReplaceRoute route) {
            *state = delivered ? UndoState::delivered : UndoState::failed;
            if (!alive.expired()) {
                deliverUndo(delivered, route, capture, *returned);
            }
        });
    *returned = true;
    if (*state == UndoState::pending) {
        typing_.setLastCorrection(std::nullopt);
        return true;
    }
    return *state == UndoState::delivered;
}

void LayoutSwitcher::deliverUndo(bool delivered, ReplaceRoute route, const UndoCapture& capture,
                                 bool afterReturn) {
    if (delivered) {
        if (capture.correction.kind == CorrectionKind::layout) {
            MonthlyStats::recordLayoutUndo();
        }
        if (capture.heldBoundary) {
            writes_.typeText(*capture.heldBoundary, TextWriteOrigin::layout);
        }
        if (capture.transport == UndoTransport::clipboard && route == ReplaceRoute::paste) {
            deliveryAudit_.auditUndoDelivery(capture.before, capture.erase, capture.restore,
                                             capture.typedGen);
        }
        finishUndo(capture.decision, capture.correction, capture.sourceID);
    } else {
        if (afterReturn && fieldUntouchedSinceUndo(capture)) {
            // Nothing moved since the undo began: the correction can be taken back again.
            typing_.setLastCorrection(capture.correction);
        }
        Log::write("layout: undo delivery refused before erasing; original field left intact");
    }
    correction_.setCorrecting(false);
}

bool LayoutSwitcher::fieldUntouchedSinceUndo(const UndoCapture& capture) const {
    if (!capture.stillLast || typing_.lastCorrection() || generations_.typed() != capture.typedGen ||
        generations_.cursor() != capture.cursorGen ||
        FocusSnapshot::shared().generation() != capture.focusGen ||
        keyTruth_.currentSourceID() != capture.sourceID || ComposeStage::isActive() != capture.onStage ||
        (!capture.onStage && frontmost_.frontmostPID() != capture.pid) || !capture.before ||
        !LayoutFieldWrites::layoutSelectionIsSameField(capture.before->element) ||
        !isPlainCaret(capture.before->snapshot)) {
        return false;
    }
    std::optional<DeliveryRepair::FieldSnapshot> fresh =
        DeliveryRepair::FieldSnapshot::read(capture.before->element);
    return fresh && *fresh == capture.before->snapshot;
}

void LayoutSwitcher::finishUndo(const ManualInputDecisionV1& decision, const PendingCorrection& correction,
                                const std::optional<std::string>& sourceAtUndo) {
    const ManualInputSourceActionV1& source = decision.sourceAction();
    if (source.kind == ManualInputSourceActionV1::Kind::restoreExact && !source.sourceID.empty()) {
        restoreSourceAfterUndo(source.sourceID, sourceAtUndo);
    }
    typing_.setRecentLang(ManualInputSourceProfileV1::languageForSourceID(correction.previousSourceID));
    if (correction.phase == ManualInputAutomaticPhaseV1::boundary) {
        disagreements_.noteUndoDisagreement(correction.original, correction.from, correction.id);
        if (correction.kind == CorrectionKind::layout) {
            LayoutAppStats::shared().noteConversion(wordTests_.languageOfWord(correction.converted),
                                                    correction.from);
        }
        typing_.clearBuf();
    } else {
        typing_.setBuf(correction.original);
        liveActive = false;
        liveFlippedWord = false;
        liveRetypeVeto = true;
        typing_.setUndoneWordPrefix(LayoutText::lowercased(correction.original));
        typing_.setUndoneLiveFlip(
            LayoutTypingState::UndoneLiveFlip{*typing_.undoneWordPrefix(), correction.id});
        disagreements_.noteDisagreement(correction.original, "live flip undo", correction.id,
                                        LayoutRules::vetoStrikeLimit());
        Log::write("layout: UNDO live flip -> " + Log::userText(correction.original) +
                   " (no permanent exceptions — it is a prefix; word left alone until the boundary)");
    }
    typing_.setLastCorrection(std::nullopt);
    typing_.setLastTypedWord(std::nullopt);
}

// The Command-Z that asked for the undo holds the selection authority shut while Command is down
// and for a moment after; selecting at once would be refused. The restore waits for the authority,
// and a source the person picks meanwhile wins.
void LayoutSwitcher::restoreSourceAfterUndo(const std::string& sourceID,
                                            const std::optional<std::string>& sourceAtUndo) {
    dropUndoSourceRestore();
    pendingUndoRestore = PendingUndoRestore{sourceID, sourceAtUndo, nullptr};
    attemptUndoSourceRestore();
}

void LayoutSwitcher::dropUndoSourceRestore() {
    if (pendingUndoRestore && pendingUndoRestore->retry) {
        pendingUndoRestore->retry->cancel();
    }
    pendingUndoRestore.reset();
}

void LayoutSwitcher::attemptUndoSourceRestore() {
    if (!pendingUndoRestore) {
        return;
    }
    if (keyTruth_.currentSourceID() != pendingUndoRestore->expectedCurrent) {
        Log::write("layout: undo source restore dropped — the input source changed meanwhile");
        dropUndoSourceRestore();
        return;
    }
    if (selection_.authority().leftCommandDown) {
        return; // the release of Command tries again
    }
    const double wait = selection_.authority().suppressUntil - LayoutClock::date();
    if (wait > 0) {
        if (pendingUndoRestore->retry) {
            pendingUndoRestore->retry->cancel();
        }
        pendingUndoRestore->retry = platform::WorkItem::make([this, alive = lifetime()] {
            if (!alive.expired()) {
                attemptUndoSourceRestore();
            }
        });
        platform::DispatchQueue::main().asyncAfter(wait, pendingUndoRestore->retry);
        return;
    }
    const std::string sourceID = pendingUndoRestore->sourceID;
    pendingUndoRestore.reset();
    auto refused = [sourceID] {
        Log::write("layout: undo source restore to " + sourceID + " refused by the input-source authority");
    };
    const bool scheduled =
        selection_.selectInputSource(sourceID, false,
                                     LayoutSwitchSound::Policy::fixed(LayoutSwitchSound::Cue::rollback,
                                                                      LayoutSwitchSound::Trigger::rollback),
                                     [refused](bool arrived) {
                                         if (!arrived) {
                                             refused();
                                         }
                                     });
    if (!scheduled) {
        refused();
    }
}

} // namespace marlet
