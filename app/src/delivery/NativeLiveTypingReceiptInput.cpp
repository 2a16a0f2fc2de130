// The person's own input while live typing writes: the pause at its first sign, the quiet time, the
// field taken as the person left it, the seam to the next live text, and the return.
#include "common/Log.hpp"
#include "delivery/NativeLiveTypingDeliveryRule.hpp"
#include "delivery/NativeLiveTypingFieldChecks.hpp"
#include "delivery/NativeLiveTypingReceipt.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "keyexit/SyntheticEventMarker.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <algorithm>

namespace marlet {
namespace {

namespace Checks = NativeLiveTypingFieldChecks;
namespace Edit = NativeLiveTypingEdit;
using platform::Text;

// Seconds between checks for a return while paused; the activation monitor asks for the same check
// without waiting for the timer.
constexpr double returnCheckInterval = 0.4;
constexpr double clickSettleUnderCaret = 0.4;
constexpr double inputSettle = 0.15;
// Lets the delayed check run just after the settle time and not on its edge: 0.15 gives a check
// after 0.16, and 0.4 one after 0.41.
constexpr double settleMargin = 0.01;

// Selection positions are compared in UTF-16 units, not graphemes; a single emoji can be one
// grapheme and two units.
std::int64_t utf16Units(std::string_view text) {
    return static_cast<std::int64_t>(Text::utf16Length(text));
}

std::string boolText(bool value) {
    return value ? "true" : "false";
}

} // namespace

// Watches both edges of keys and mouse buttons, because the releases are what clears heldInputs_
// and extends the quiet time. The callbacks hold the receipt weakly and do nothing once it is
// gone.
void NativeLiveTypingReceipt::startMonitors() {
    using platform::EventType;
    const auto mask =
        platform::eventMaskBit(EventType::leftMouseDown) | platform::eventMaskBit(EventType::leftMouseUp) |
        platform::eventMaskBit(EventType::rightMouseDown) | platform::eventMaskBit(EventType::rightMouseUp) |
        platform::eventMaskBit(EventType::keyDown) | platform::eventMaskBit(EventType::keyUp);
    auto& desktop = platform::Desktop::current();
    // Kept so that the monitor is later removed from the same source it was added to.
    monitoredInput_ = &desktop.inputEvents();
    manualInputMonitor_ =
        monitoredInput_->addGlobalMonitor(mask, [weak = weak()](const platform::Event& event) {
            if (auto self = weak.lock()) {
                self->observe(event);
            }
        });
    activationMonitor_ = desktop.workspace().notificationCenter().observe(
        std::string(platform::Workspace::didActivateApplication),
        [weak = weak()](const platform::Notification&) {
            if (auto self = weak.lock()) {
                self->checkReturn();
            }
        },
        nullptr, &platform::DispatchQueue::main());
}

void NativeLiveTypingReceipt::stopManualInputMonitor() {
    // The token is cleared as it is taken, so the several places that end live typing can each
    // call this and only the first removes the monitor.
    if (auto token = std::exchange(manualInputMonitor_, std::nullopt)) {
        monitoredInput_->removeGlobalMonitor(*token);
    }
}

void NativeLiveTypingReceipt::releaseMonitors() {
    stopManualInputMonitor();
    activationMonitor_.reset();
    if (returnTimer_) {
        returnTimer_->invalidate();
        returnTimer_.reset();
    }
}

void NativeLiveTypingReceipt::observe(const platform::Event& event) {
    // Live typing posts events of its own; taken for the person's input, they would pause it at
    // its own typing.
    if (SyntheticEventMarker::isOwnEvent(event)) {
        return;
    }
    const bool key = event.type == platform::EventType::keyDown || event.type == platform::EventType::keyUp;
    // The dictation key controls the recording and is no edit, so neither its press nor its
    // release reaches the pause logic.
    if (const auto dictation = dictationHotkey();
        key && dictation.binding && dictation.binding->matches(event.keyCode(), event.flags)) {
        return;
    }
    auto input = NativeLiveTypingObservedInput::classify(event.type, event.keyCode(), event.flags);
    if (input.click) {
        input.location = event.location;
    }
    observeInput(input);
}

// Each edge is recorded, but only a press can pause or open an edit. A click counts as inside only
// if the target is frontmost and the event's location lies within its frame.
void NativeLiveTypingReceipt::observeInput(const NativeLiveTypingObservedInput& input) {
    noteInputEdge(input.held, input.down);
    if (!input.down) {
        return;
    }
    const bool clickInside = input.click && target_->frontmostIsTarget() && input.location &&
                             target_->frameContains(input.location->x, input.location->y);
    // Typing in the target app after a leave is remembered, because witnessStillInField passes it
    // on when it compares the field with the state at the leave.
    if (!input.click && !input.navigation && paused_ && pausedByLeave_ && target_->frontmostIsTarget()) {
        personTypedSinceLeave_ = true;
    }
    noteManualInput(input, clickInside);
}

void NativeLiveTypingReceipt::noteInputEdge(int held, bool down) {
    lastInputAt_ = scheduler_.uptime();
    if (down) {
        heldInputs_.insert(held);
        return;
    }
    heldInputs_.erase(held);
    if (editPending_ || (paused_ && editedByPerson_)) {
        // The quiet time only moves forward. With editQuiet_ at 0.5, a release at 10.0 sets the
        // end to 10.5, unless a later end already stands.
        editQuietUntil_ = std::max(editQuietUntil_, lastInputAt_ + editQuiet_);
    }
}

// Sorts a press into three cases: a click inside the field or a key typed there opens an edit,
// while navigation, shortcuts and outside clicks are a leave that settles before the next check.
// Typing elsewhere is a leave as well.
void NativeLiveTypingReceipt::noteManualInput(const NativeLiveTypingObservedInput& input, bool clickInside) {
    if (isStopped()) {
        return;
    }
    const bool caret = NativeLiveTypingDeliveryRules::isCaret();
    bool leave = input.navigation || input.click || input.shortcut;
    if (clickInside && !input.navigation) {
        if (sameTextCheck_ && sameTextCheckStops(target_->readSnapshot())) {
            return;
        }
        // The text to compare with later: a fresh read during an open edit, otherwise the snapshot
        // taken when the pause began.
        std::optional<FieldSnapshot> snapshot;
        if (paused_) {
            snapshot = editPending_ ? target_->readSnapshot() : atLeave_;
            if (snapshot && !editPending_) {
                editBeganAway_ = pausedByLeave_;
            }
        } else {
            // Has to come before pause, which empties the queue that shows whether a word was cut.
            noteWordInterruption();
            pause("click inside the original field", false);
            snapshot = atLeave_;
        }
        if (snapshot) {
            sameTextCheck_ = snapshot;
            editPending_ = true;
            editQuietUntil_ = scheduler_.uptime() + editQuiet_;
            return;
        }
        // An unreadable field gives nothing to compare with, so the click is handled as a leave.
        leave = true;
    }
    if (leave) {
        // An edit under way is taken over before the leave is recorded; false means the check
        // stopped live typing and nothing more may be done.
        if (editPending_ && !closePendingEdit()) {
            return;
        }
        const double settle = input.click && caret ? clickSettleUnderCaret : inputSettle;
        inputSettleUntil_ = scheduler_.uptime() + settle;
        pause(input.navigation ? "window navigation"
              : input.shortcut ? "command shortcut"
                               : "mouse focus transition",
              true);
        scheduler_.after(settle + settleMargin, [weak = weak()] {
            if (auto self = weak.lock()) {
                self->checkReturn();
            }
        });
        return;
    }
    if (!target_->isStillFocused()) {
        if (editPending_ && !closePendingEdit()) {
            return;
        }
        pause("manual input in another field", true);
        return;
    }
    if (sameTextCheck_ && sameTextCheckStops(target_->readSnapshot())) {
        return;
    }
    // Kept from before the call to pause, which would make it true in every case.
    const bool wasPaused = paused_;
    const bool command = input.key == Edit::Key::command;
    noteWordInterruption();
    pause(command ? "command key in the original field" : "manual edit in the original field", false);
    if (!editPending_) {
        editBeganAway_ = wasPaused && pausedByLeave_;
    }
    if (command) {
        // The snapshot from the leave is current only if this very key caused the pause and live
        // text had been written; otherwise the field is read again. If nothing can be read, the
        // proof rule stops, as a replaced text could not be noticed.
        if (auto snapshot = wasPaused || !hasWritten_ ? target_->readSnapshot() : atLeave_) {
            sameTextCheck_ = snapshot;
        } else if (!caret) {
            stop("manual input during latched dictation");
            return;
        }
    }
    editPending_ = true;
    editQuietUntil_ = scheduler_.uptime() + editQuiet_;
}

// Whether the field's text was replaced since the click or command key; under the proof rule that
// ends live typing.
bool NativeLiveTypingReceipt::sameTextCheckStops(const std::optional<FieldSnapshot>& snapshot) {
    constexpr std::string_view replaced = "a command key or click replaced the text of the original field";
    // Needs sameTextCheck_ to be set, so callers test it first. A passed check is cleared and not
    // repeated for the next key.
    if (snapshot && Edit::onlyLiveTextAdded(*sameTextCheck_, snapshot->value, witness_)) {
        sameTextCheck_.reset();
        return false;
    }
    if (NativeLiveTypingDeliveryRules::isCaret()) {
        NativeLiveTypingDeliveryRules::logCaretOverride("command key or click", replaced);
        sameTextCheck_.reset();
        return false;
    }
    stop(std::string(replaced));
    return true;
}

// Marks a word as cut when the last typed and the next queued character both belong to a word, as
// with \"rec\" typed and \"o\" waiting. Once paused the queue is empty, so the mark can only be
// set before the pause.
void NativeLiveTypingReceipt::noteWordInterruption() {
    if (!paused_ && !pendingCharacters_.empty() && Edit::isWordCharacter(pendingCharacters_.front()) &&
        Edit::isWordCharacter(Text::lastGrapheme(typed_))) {
        interruptedWord_ = true;
    }
}

// The edit under way ends with a leave: the field is taken as the person left it, unless it shows
// another document. False when the check stopped the receipt.
bool NativeLiveTypingReceipt::closePendingEdit() {
    const auto snapshot = target_->readSnapshot();
    if (sameTextCheck_ && sameTextCheckStops(snapshot)) {
        return false;
    }
    // On another document the edit stays pending and the witness is left alone, so a stranger's
    // text is never taken for the field's own.
    if (!isOnOtherDocument(snapshot)) {
        takeFieldAsEdited(snapshot);
    }
    return true;
}

// Stops writing, gives the queue back and keeps the field's state for the return. A repeated call
// keeps the first snapshot and timer; it can turn an edit pause into a leave, but not a leave into
// an edit pause.
std::string NativeLiveTypingReceipt::pause(const std::string& reason, bool byLeave) {
    if (byLeave) {
        pausedByLeave_ = true;
    }
    if (paused_ || isStopped()) {
        return reason;
    }
    pausedByLeave_ = byLeave;
    personTypedSinceLeave_ = false;
    // Counted before emptyQueue, or the log would report zero held back.
    const std::size_t heldBack = pendingCharacters_.size();
    emptyQueue();
    rebaseOnTyped();
    paused_ = true;
    // Before the first live character the field is still as it was at the start, so that earlier
    // snapshot serves.
    atLeave_ = hasWritten_ ? target_->readSnapshot() : target_->before();
    returnTimer_ = scheduler_.every(returnCheckInterval, [weak = weak()] {
        if (auto self = weak.lock()) {
            self->checkReturn();
        }
    });
    Log::write("Native live typing paused: " + reason + "; " + std::to_string(Text::graphemeCount(typed_)) +
               " characters typed, " + std::to_string(heldBack) + " held back, field " +
               (atLeave_ ? "read" : "unreadable") + " at leave");
    return reason;
}

// Makes the field as the person left it the new starting point: witness, seam and lengths are all
// taken from this snapshot. With an unreadable field the witness is empty and the positions are
// unset.
void NativeLiveTypingReceipt::takeFieldAsEdited(const std::optional<FieldSnapshot>& snapshot) {
    accumulator_.disableRepeatCleanup();
    std::string label = "none";
    if (std::exchange(interruptedWord_, false)) {
        // Compares with the old witness_, so it must run before the new one is assigned. If that
        // text still stands before the caret, the cut word goes on without a seam; otherwise
        // applySeam drops its remaining letters.
        label = snapshot && Checks::textBeforeCaret(witness_, *snapshot) ? "continue" : "skipped";
        skipRestOfWord_ = label == "skipped";
    }
    seamPending_ = label != "continue";
    seamField_ = snapshot;
    rightSeamField_ = snapshot;
    editedFormattingReady_ = target_->beginParagraphProof(snapshot);
    witness_ = Edit::witness(snapshot).value_or("");
    witnessAnchorUnits_ = utf16Units(witness_);
    // With the selection starting at 120 and a witness of 50 units, the witness begins at 70.
    witnessStart_ = snapshot && snapshot->selStart ? std::optional(*snapshot->selStart - witnessAnchorUnits_)
                                                   : std::nullopt;
    // The selected part is left out, since typing replaces it: 200 units with 5 selected give 195.
    witnessBaseLength_ =
        snapshot ? std::optional(utf16Units(snapshot->value) - snapshot->selLength) : std::nullopt;
    // The older snapshot shows the field before the edit and would no longer match it.
    atLeave_.reset();
    editedByPerson_ = true;
    editPending_ = false;
    editBeganAway_ = false;
    Log::write("Native live typing took the field as the person edited it: " +
               std::to_string(Text::graphemeCount(typed_)) + " characters typed before, field " +
               (snapshot ? "read" : "unreadable") + ", interrupted word " + label);
    const auto around = DictationLeadingSpace::surroundings(snapshot);
    Log::write("live-typing/seam (shadow): resumed at the caret, left=" +
               std::string(DictationLeadingSpace::rawValue(around.left)) +
               " ourText=" + boolText(snapshot && Checks::textBeforeCaret(typed_, *snapshot)) +
               " right=" + std::string(DictationLeadingSpace::rawValue(around.right)) +
               " rightText=" + std::string(DictationLeadingSpace::rawValue(around.rightText)) +
               " insideWord=" + boolText(around.insideWord) + " guarded=" + boolText(around.guarded) +
               " selection=" +
               (around.selection ? std::string(DictationLeadingSpace::rawValue(*around.selection)) : "none"));
}

// Joins the next text to what the person left before the caret: the rest of a cut word is dropped,
// then one space is removed or added as needed. When writing now, the added space is typed here;
// otherwise it is returned in front of the text.
std::string NativeLiveTypingReceipt::applySeam(const std::string& text, bool writeNow) {
    if (!skipRestOfWord_ && !seamPending_) {
        return text;
    }
    const auto characters = Text::graphemes(text);
    std::size_t at = 0;
    std::string skipped;
    if (skipRestOfWord_) {
        // For \"ing more\" this skips \"ing\" and leaves \" more\".
        while (at < characters.size() && !Text::beginsWithWhitespace(characters[at])) {
            skipped += characters[at++];
        }
        // Stays set if the text ended inside the word, so the next piece goes on skipping.
        skipRestOfWord_ = at == characters.size();
    }
    std::string space;
    // Decided on the first character that remains; with none left the seam waits for the next
    // text.
    if (seamPending_ && at < characters.size()) {
        seamPending_ = false;
        const auto field = std::exchange(seamField_, std::nullopt);
        switch (Edit::seam(characters[at], field)) {
        case Edit::Seam::dropSpace:
            skipped += characters[at++];
            break;
        case Edit::Seam::addSpace:
            if (!writeNow) {
                space = " ";
            } else if (target_->typeText(" ", false)) {
                witness_ += " ";
            } else {
                // The seam is put back before the pause, so the refused space is not lost and the
                // next call decides it again.
                seamPending_ = true;
                seamField_ = field;
                pause("the original field refused the manual-edit seam", false);
                return {};
            }
            break;
        case Edit::Seam::asIs:
            break;
        }
    }
    if (!skipped.empty()) {
        if (writeNow) {
            // Skipped characters count as typed although they are not in the field, which keeps
            // typed_ in step with the dictated text. witness_ does not get them.
            typed_ += skipped;
        }
        Log::write("Native live typing left " + std::to_string(Text::graphemeCount(skipped)) +
                   " characters untyped after a manual edit");
    }
    std::string rest = space;
    for (; at < characters.size(); ++at) {
        rest += characters[at];
    }
    return rest;
}

void NativeLiveTypingReceipt::reconcileHeldInputs() {
    // Collected first, because noteInputEdge erases from heldInputs_ and must not do so during the
    // loop over it.
    std::vector<int> up;
    for (int held : heldInputs_) {
        if (!physicallyDown_(held)) {
            up.push_back(held);
        }
    }
    for (int held : up) {
        noteInputEdge(held, false);
    }
    if (!up.empty()) {
        std::string codes;
        for (int held : up) {
            codes += (codes.empty() ? "" : ",") + std::to_string(held);
        }
        Log::write("Native live typing: " + std::to_string(up.size()) +
                   " held input(s) had no observed release and the system reports them up (codes " + codes +
                   ")");
    }
}

// Asks only about focus, held inputs and edits; whether the field still shows the right text is
// checked elsewhere.
bool NativeLiveTypingReceipt::readyToResume() {
    if (!paused_ || isStopped() || !target_->isStillFocused() || !heldInputs_.empty() || editPending_) {
        return false;
    }
    return !editedByPerson_ || scheduler_.uptime() >= editQuietUntil_;
}

// Looks for the witness after an edit, otherwise for typed_. A changed title is accepted if the
// text at the caret still matches, and then becomes the known title, unless the return is tied to
// the first one.
bool NativeLiveTypingReceipt::witnessStillInField(const FieldSnapshot& snapshot,
                                                  const std::optional<std::string>& title) {
    const std::string& reference = editedByPerson_ ? witness_ : typed_;
    if (!Checks::witnessInField(reference, snapshot, atLeave_, personTypedSinceLeave_) ||
        (title != documentTitle_ && !Checks::caretAnchorMatches(reference, snapshot))) {
        return false;
    }
    if (!returnsOnlyUnderItsTitle_) {
        documentTitle_ = title;
    }
    documentWaitLogged_ = false;
    return true;
}

// Whether the field's window shows another document than the one live typing wrote into.
bool NativeLiveTypingReceipt::isOnOtherDocument(const std::optional<FieldSnapshot>& snapshot) {
    // With returnsOnlyUnderItsTitle_ the title alone decides. Otherwise, once text was written, an
    // edit begun away or, under the caret rule, a changed title has to be cleared by finding the
    // witness; an unreadable field then counts as another document.
    const auto title = target_->windowTitle();
    bool other = false;
    if (returnsOnlyUnderItsTitle_) {
        other = title != documentTitle_;
    } else if (editBeganAway_ && hasWritten_) {
        other = !(snapshot && witnessStillInField(*snapshot, title));
    } else if (NativeLiveTypingDeliveryRules::isCaret() && hasWritten_ && documentTitle_ &&
               title != documentTitle_) {
        other = !(snapshot && witnessStillInField(*snapshot, title));
    }
    // Logged once per wait, as the check repeats; witnessStillInField clears the mark when the
    // text is found again.
    if (other && !documentWaitLogged_) {
        documentWaitLogged_ = true;
        Log::write("Native live typing waits: the original field shows another document (" +
                   std::to_string(Text::graphemeCount(typed_)) +
                   " characters typed); nothing is written there");
    }
    return other;
}

// When the recogniser pauses, the tail it still holds back is made stable after a second.
void NativeLiveTypingReceipt::insertionPauseTick() {
    // Queued characters block the commit unless they are waiting for multiline text. A hypothesis
    // already committed this way is not committed twice.
    if (finishRequested_ || isStopped() || paused_ || multilineInFlight_ ||
        (!pendingCharacters_.empty() && !waitingForMultilineText_) || latestText_.empty() ||
        latestText_ == lastPauseFlushedText_) {
        return;
    }
    // Before the first insertion the time runs from the first hypothesis. From 30.0, a tick at
    // 30.9 does nothing and one at 31.0 commits.
    const auto since = lastInsertionAt_ ? lastInsertionAt_ : firstHypothesisAt_;
    if (!since || scheduler_.uptime() - *since < 1.0) {
        return;
    }
    if (!target_->isStillFocused()) {
        pause("focus left during insertion pause", true);
        return;
    }
    // Recorded before the text is handed on, so a later tick with the same hypothesis returns
    // early.
    lastPauseFlushedText_ = latestText_;
    Log::write("Native live typing insertion pause: committing held tail after one second");
    receiveHypothesis(latestText_, true);
}

} // namespace marlet
