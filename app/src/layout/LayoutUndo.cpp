/*
 * Takes back the last correction: puts the typed text back in the field, then returns the input
 * source to the one the decision names. An undo key passes the eligibility test, the correction is
 * turned into an erase count and a restore text, and replaceText delivers them. Its callback,
 * which may run before or after the key handler returns, completes the records or, on refusal, may
 * put the correction back. The source restore runs last and on its own, as it may have to wait for
 * the selection authority. Weak references to lifetime_ keep late callbacks from touching a
 * destroyed object.
 */
#include "layout/LayoutUndo.hpp"

#include "accessibility/ComposeStage.hpp"
#include "accessibility/FocusSnapshot.hpp"
#include "common/Log.hpp"
#include "layout/LayoutAppStats.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutCorrectionDelivery.hpp"
#include "layout/LayoutDisagreementMemory.hpp"
#include "layout/LayoutFlipThenProbe.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutLiveFlip.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSourceSelection.hpp"
#include "layout/LayoutText.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordTests.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "platform/desktop/ChordKeys.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/foundation/Text.hpp"
#include "stats/MonthlyStats.hpp"

#include <algorithm>
#include <memory>

namespace marlet {
namespace {

using LayoutClock::now;

// Pending means the delivery callback has not run yet, which is neither success nor failure.
enum class UndoState { failed = 0, delivered = 1, pending = 2 };

std::string commaJoined(const std::vector<std::string>& codes) {
    std::string out;
    for (const std::string& code : codes) {
        out += (out.empty() ? "" : ",") + code;
    }
    return out;
}

// Counts the clusters of the text as it stands, without composing it first, since the number says
// how much of the field to erase.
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

// After a boundary the age alone decides, and an age of exactly undoMaxAge is already too old. In
// the other phases there is no time limit, but the app in front must still be the one corrected.
bool LayoutUndo::isUndoEligible(const PendingCorrection& correction) const {
    if (correction.phase == ManualInputAutomaticPhaseV1::boundary) {
        return now() - correction.at < undoMaxAge;
    }
    return parts_.frontmost.frontmostAppName() == correction.frontApp;
}

bool LayoutUndo::isUndoChord(std::uint16_t keyCode, std::uint64_t flags) {
    return platform::ChordKeys::current().answers(keyCode, flags, "z", platform::EventFlags::command);
}

// True means the undo took the key; false lets it go on to the app.
bool LayoutUndo::handleUndoKey(bool oneGesture) {
    if (!parts_.typing.lastCorrection()) {
        return false;
    }
    // A copy, because the undo clears the stored record while it still needs the correction.
    const PendingCorrection correction = *parts_.typing.lastCorrection();
    if (!isUndoEligible(correction)) {
        return false;
    }
    parts_.flipThen.closeFlipProbe("undo-⌘Z");
    return undoLastCorrection(correction, oneGesture);
}

bool LayoutUndo::undoLastCorrection(const PendingCorrection& correction, bool oneGesture) {
    parts_.selection.cancelPendingLayoutSelection();
    const ManualInputDecisionV1 decision = parts_.correction.decideUndo(correction);
    if (decision.textAction().kind != ManualInputTextActionV1::Kind::restoreOriginal) {
        Log::write("layout: undo did not happen — " + commaJoined(decision.reasonCodes()) +
                   ", passing the key to the app");
        // A correction the decision will not restore is forgotten, so the next undo key goes to
        // the app without asking again. This return comes before setCorrecting(true), so there is
        // no flag to lower.
        parts_.typing.setLastCorrection(std::nullopt);
        return false;
    }
    parts_.correction.setCorrecting(true);
    parts_.flipThen.closeFlipProbe("undo-gesture");
    const UndoTransport transport = oneGesture ? UndoTransport::clipboard : UndoTransport::keys;
    UndoCapture capture{.correction = correction, .decision = decision, .transport = transport};
    // For "ghbdtn" turned into "привет" and followed by a space, 6 + 1 = 7 characters are erased.
    // By keys "ghbdtn" is restored and the space typed afterwards; by clipboard "ghbdtn " goes
    // back in one piece.
    capture.erase = undoCharacterCount(correction.converted) + (correction.boundary ? 1 : 0);
    capture.restore = correction.original;
    // The leftover stands left of the word, so its shown form adds to the erase count and its
    // typed form goes in front of the restored text.
    if (correction.leftover) {
        capture.erase += undoCharacterCount(correction.leftover->shownWithSpace());
        capture.restore = correction.leftover->typedWithSpace() + capture.restore;
    }
    if (correction.boundary) {
        // A line break is typed separately even on the clipboard route and never becomes part of
        // the restored text.
        const bool lineBreak = *correction.boundary == "\n" || *correction.boundary == "\r";
        if (transport == UndoTransport::keys || lineBreak) {
            capture.heldBoundary = correction.boundary;
        } else {
            capture.restore += *correction.boundary;
        }
    }
    if (transport == UndoTransport::clipboard) {
        // Read before the write, because both the delivery audit and the check after a refusal
        // need the field as it was. On the keys route it stays unset, so a refused undo is not put
        // back there.
        capture.before = LayoutDeliveryAudit::undoFieldBeforeWrite();
    }
    // These marks are taken before replaceText so that a late callback can tell whether typing,
    // caret, focus, source or app changed in between.
    capture.typedGen = parts_.generations.typed();
    capture.cursorGen = parts_.generations.cursor();
    capture.focusGen = FocusSnapshot::shared().generation();
    capture.sourceID = parts_.keyTruth.currentSourceID();
    capture.pid = ComposeStage::isActive() ? std::nullopt : parts_.frontmost.frontmostPID();
    capture.onStage = ComposeStage::isActive();
    capture.stillLast = parts_.typing.lastCorrection() && parts_.typing.lastCorrection()->id == correction.id;

    // Shared, because the callback may outlive this call. While it runs inside replaceText,
    // *returned is still false, which tells deliverUndo that the record has not been cleared yet.
    auto state = std::make_shared<UndoState>(UndoState::pending);
    auto returned = std::make_shared<bool>(false);
    parts_.writes.replaceText(capture.erase, capture.restore, transport == UndoTransport::keys,
                              [this, alive = std::weak_ptr<const int>(lifetime_), state, returned,
                               capture](bool delivered, ReplaceRoute route) {
                                  *state = delivered ? UndoState::delivered : UndoState::failed;
                                  if (!alive.expired()) {
                                      deliverUndo(delivered, route, capture, *returned);
                                  }
                              });
    *returned = true;
    // The key has to be answered before the outcome is known, so it is claimed. Clearing the
    // record keeps a second key press from undoing the same correction while the first is under
    // way.
    if (*state == UndoState::pending) {
        parts_.typing.setLastCorrection(std::nullopt);
        return true;
    }
    // A refusal inside the call returns false and leaves the record in place, as nothing has
    // cleared it.
    return *state == UndoState::delivered;
}

// Runs once the replacement is settled. Either way it lowers the correcting flag last, after the
// boundary is typed and the records are changed.
void LayoutUndo::deliverUndo(bool delivered, ReplaceRoute route, const UndoCapture& capture,
                             bool afterReturn) {
    if (delivered) {
        if (capture.correction.kind == LayoutSwitcherRecords::CorrectionKind::layout) {
            MonthlyStats::recordLayoutUndo();
        }
        // Typed only after the replacement has succeeded, so that it lands behind the restored
        // word.
        if (capture.heldBoundary) {
            parts_.writes.typeText(*capture.heldBoundary, TextWriteOrigin::layout);
        }
        if (capture.transport == UndoTransport::clipboard && route == ReplaceRoute::paste) {
            parts_.deliveryAudit.auditUndoDelivery(capture.before, capture.erase, capture.restore,
                                                   capture.typedGen);
        }
        finishUndo(capture.decision, capture.correction, capture.sourceID);
    } else {
        // A restore is needed only after the handler returned, since only then was the record
        // cleared.
        if (afterReturn && fieldUntouchedSinceUndo(capture)) {
            // Nothing moved since the undo began: the correction can be taken back again.
            parts_.typing.setLastCorrection(capture.correction);
        }
        Log::write("layout: undo delivery refused before erasing; original field left intact");
    }
    parts_.correction.setCorrecting(false);
}

// A correction recorded meanwhile also fails this test, so it is not overwritten by the old one.
// The process is compared only off the compose stage, where one was captured. The field is read
// again last, and its whole snapshot must equal the earlier one.
bool LayoutUndo::fieldUntouchedSinceUndo(const UndoCapture& capture) const {
    if (!capture.stillLast || parts_.typing.lastCorrection() ||
        parts_.generations.typed() != capture.typedGen || parts_.generations.cursor() != capture.cursorGen ||
        FocusSnapshot::shared().generation() != capture.focusGen ||
        parts_.keyTruth.currentSourceID() != capture.sourceID ||
        ComposeStage::isActive() != capture.onStage ||
        (!capture.onStage && parts_.frontmost.frontmostPID() != capture.pid) || !capture.before ||
        !LayoutFieldWrites::layoutSelectionIsSameField(capture.before->element) ||
        !isPlainCaret(capture.before->snapshot)) {
        return false;
    }
    std::optional<DeliveryRepair::FieldSnapshot> fresh =
        DeliveryRepair::FieldSnapshot::read(capture.before->element);
    return fresh && *fresh == capture.before->snapshot;
}

void LayoutUndo::finishUndo(const ManualInputDecisionV1& decision, const PendingCorrection& correction,
                            const std::optional<std::string>& sourceAtUndo) {
    const ManualInputSourceActionV1& source = decision.sourceAction();
    if (source.kind == ManualInputSourceActionV1::Kind::restoreExact && !source.sourceID.empty()) {
        restoreSourceAfterUndo(source.sourceID, sourceAtUndo);
    }
    // The language follows the source that was active before the correction, whether or not that
    // source is restored in the end.
    parts_.typing.setRecentLang(ManualInputSourceProfileV1::languageForSourceID(correction.previousSourceID));
    if (correction.phase == ManualInputAutomaticPhaseV1::boundary) {
        parts_.disagreements.noteUndoDisagreement(correction.original, correction.from, correction.id);
        if (correction.kind == LayoutSwitcherRecords::CorrectionKind::layout) {
            LayoutAppStats::shared().noteConversion(parts_.tests.languageOfWord(correction.converted),
                                                    correction.from);
        }
        // The restored word lies behind its boundary, so there is no word in progress.
        parts_.typing.clearBuf();
    } else {
        // No boundary has come yet, so the original is again the word being typed and the next key
        // must extend it.
        parts_.typing.setBuf(correction.original);
        parts_.live.vetoRetype();
        // Must precede the next call, which reads the prefix back through the optional. The
        // correction's id ties that prefix to this undo.
        parts_.typing.setUndoneWordPrefix(LayoutText::lowercased(correction.original));
        parts_.typing.setUndoneLiveFlip(
            LayoutTypingState::UndoneLiveFlip{*parts_.typing.undoneWordPrefix(), correction.id});
        parts_.disagreements.noteDisagreement(correction.original, "live flip undo", correction.id,
                                              LayoutRules::vetoStrikeLimit());
        Log::write("layout: UNDO live flip -> " + Log::userText(correction.original) +
                   " (no permanent exceptions — it is a prefix; word left alone until the boundary)");
    }
    parts_.typing.setLastCorrection(std::nullopt);
    parts_.typing.setLastTypedWord(std::nullopt);
}

// The Command-Z that asked for the undo holds the selection authority shut while Command is down
// and for a moment after; selecting at once would be refused. The restore waits for the authority,
// and a source the person picks meanwhile wins.
void LayoutUndo::restoreSourceAfterUndo(const std::string& sourceID,
                                        const std::optional<std::string>& sourceAtUndo) {
    // A newer undo replaces a restore still waiting, so at most one is pending.
    dropUndoSourceRestore();
    pendingUndoRestore_ = PendingUndoRestore{sourceID, sourceAtUndo, nullptr};
    attemptUndoSourceRestore();
}

// The retry was also handed to the main queue, so it is cancelled and not merely forgotten.
void LayoutUndo::dropUndoSourceRestore() {
    if (pendingUndoRestore_ && pendingUndoRestore_->retry) {
        pendingUndoRestore_->retry->cancel();
    }
    pendingUndoRestore_.reset();
}

// May run several times for one restore: at once, from the timed retry and on the release of
// Command. With nothing pending it does nothing, so an extra call is harmless.
void LayoutUndo::attemptUndoSourceRestore() {
    if (!pendingUndoRestore_) {
        return;
    }
    // The source seen at the undo must still be current; another one means somebody changed it
    // since, and the restore gives way.
    if (parts_.keyTruth.currentSourceID() != pendingUndoRestore_->expectedCurrent) {
        Log::write("layout: undo source restore dropped — the input source changed meanwhile");
        dropUndoSourceRestore();
        return;
    }
    if (parts_.selection.authority().leftCommandDown) {
        return; // the release of Command tries again
    }
    // With suppressUntil at 100.5 and the clock at 100.2 the retry is set 0.3 ahead. It goes
    // through all the checks again, so a longer suppression only causes another wait.
    const double wait = parts_.selection.authority().suppressUntil - LayoutClock::date();
    if (wait > 0) {
        // An attempt can come while an earlier retry is still waiting; cancelling that one leaves
        // a single timer.
        if (pendingUndoRestore_->retry) {
            pendingUndoRestore_->retry->cancel();
        }
        pendingUndoRestore_->retry =
            platform::WorkItem::make([this, alive = std::weak_ptr<const int>(lifetime_)] {
                if (!alive.expired()) {
                    attemptUndoSourceRestore();
                }
            });
        platform::DispatchQueue::main().asyncAfter(wait, pendingUndoRestore_->retry);
        return;
    }
    // The id is copied out because the reset destroys the record. Clearing it before the selection
    // means that a refusal is logged but not tried again.
    const std::string sourceID = pendingUndoRestore_->sourceID;
    pendingUndoRestore_.reset();
    auto refused = [sourceID] {
        Log::write("layout: undo source restore to " + sourceID + " refused by the input-source authority");
    };
    const bool scheduled = parts_.selection.selectInputSource(
        sourceID, false,
        LayoutSwitchSound::Policy::fixed(LayoutSwitchSound::Cue::rollback,
                                         LayoutSwitchSound::Trigger::rollback),
        [refused](bool arrived) {
            if (!arrived) {
                refused();
            }
        });
    // A refusal shows either here at once or later as a callback with arrived false. The lambda
    // holds only its own copy of the id, so it needs no lifetime check.
    if (!scheduled) {
        refused();
    }
}

} // namespace marlet
