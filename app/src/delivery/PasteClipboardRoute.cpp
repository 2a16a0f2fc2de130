/*
 * Pastes a text by borrowing the pasteboard: it snapshots the contents, publishes the text under a
 * lease from ClipboardManager, waits for it to settle, posts Command-V and later gives the old
 * contents back. Each ClipboardPaste carries one text through start, settle, commandV and
 * restoreTick as main-queue jobs, and the lease token tells each later step whether the pasteboard
 * is still its to use. The pasteboard's change count separates its own write from a foreign one,
 * which is not overwritten. The caller hears of the result once Command-V is posted or the paste
 * is given up, not after the restore.
 */
#include "clipboard/ClipboardManager.hpp"
#include "common/Log.hpp"
#include "delivery/ClipboardInsertionState.hpp"
#include "delivery/DictationPasteCanary.hpp"
#include "delivery/Paste.hpp"
#include "input/PasteboardRestoreSchedule.hpp"
#include "keyexit/SyntheticKeys.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <algorithm>
#include <memory>

namespace marlet::Paste {

namespace {

using platform::Pasteboard;

double now() {
    return platform::Clock::active().uptime();
}

// The restore window's end, less the Command-V's instant, can fall short of the window by less than
// the clock can add to a later instant: waiting that remainder would wake at the same instant for
// ever.
constexpr double shortestRestoreWait = 0.001;

// Truncates toward zero: 0.0409 s is logged as 40 ms.
std::int64_t wholeMs(double seconds) {
    return static_cast<std::int64_t>(seconds * 1000);
}

std::string notRestoredReason(PasteboardRestore restore) {
    switch (restore) {
    case PasteboardRestore::remoteCopyWon:
        return "a fresh copy from another device is in it";
    case PasteboardRestore::changedSince:
        return "it changed since the paste";
    case PasteboardRestore::writeFailed:
        return "writing the items back failed";
    case PasteboardRestore::nothingWritten:
        return "nothing was written under the lease";
    // Neither value has wording of its own: restoreNow returns before asking for a reason when the
    // items were written back or when restoreGuard has already reported a foreign write.
    case PasteboardRestore::skippedByGuard:
    case PasteboardRestore::written:
        break;
    }
    return "the restore was skipped";
}

// One paste through the borrowed pasteboard, from the snapshot to the restore.
class ClipboardPaste : public std::enable_shared_from_this<ClipboardPaste> {
public:
    ClipboardPaste(std::string text, TextWriteOrigin origin, ClipboardPasteOptions options)
        : text_(std::move(text)), origin_(origin), options_(std::move(options)),
          characters_(platform::Text::graphemeCount(text_)) {}

    void start();

private:
    Pasteboard& pasteboard() { return platform::Desktop::current().pasteboard(); }
    void complete(bool delivered);
    void endTrace(std::string outcome, bool compareTarget = false);
    void observe(std::string observation);
    bool refuseSnapshot(const PasteboardSnapshot& snapshot);
    TemporaryPasteboardWrite publish();
    void settle();
    void commandV();
    void abandon(std::string outcome);
    void restoreTick(double delay);
    void restoreNow(double elapsed);
    void noteRead();
    bool restoreGuard();
    std::string originSuffix() const;

    std::string text_;
    TextWriteOrigin origin_;
    ClipboardPasteOptions options_;
    // Counted from text_, not from the constructor's parameter, which has been moved from by then.
    // text_ must stay declared above this member, because members are initialised in declaration
    // order.
    std::size_t characters_;
    ClipboardInsertionState state_;
    // Identifies this paste's lease; once another paste has replaced the lease, the later steps
    // find it inactive and stop.
    ClipboardManager::Token token_;
    bool remote_ = false;
    double settleDelay_ = localSettleDelay;
    // Set by the first complete call, which makes the later ones do nothing.
    bool completed_ = false;
    // Set by the settle gate's first answer; later answers are dropped.
    bool settled_ = false;
};

// The trace begins before anything can fail, because every refusal below ends it. The lease opens
// only after the snapshot is accepted, so a refused snapshot has nothing to give back.
void ClipboardPaste::start() {
    auto& manager = ClipboardManager::shared();
    auto front = platform::Desktop::current().workspace().frontmostApplication();
    state_.trace = TextWriteTrace::begin(text_, TextWriteRoute::clipboard, origin_, 0,
                                         front ? std::optional<std::int32_t>(front->pid) : std::nullopt);
    manager.abandonLease();
    // Read before the snapshot: a copy that lands while the items are being read then leaves this
    // count out of date instead of passing for part of the snapshot.
    const std::int64_t changeCount = pasteboard().changeCount();
    PasteboardSnapshot snapshot = snapshotPasteboard(pasteboard());
    if (refuseSnapshot(snapshot)) {
        return;
    }
    state_.app = frontAppName();
    auto self = shared_from_this();
    // The lease's guard holds the paste strongly, unlike the read canary, which holds it weakly.
    token_ = manager.beginTemporaryLease(pasteboard(), snapshot.items, changeCount,
                                         [self] { return self->restoreGuard(); });
    remote_ = isRemoteClipboardPaste();
    // False covers a foreign write as well as a publish that failed. The lease is ended before the
    // caller is told, so a completion that starts another paste does not run into this one's
    // lease.
    if (!manager.writeUnderLease(token_, [self] { return self->publish(); })) {
        manager.endTemporaryLease(token_);
        complete(false);
        endTrace("clipboard-changed-before-write");
        Log::write("⚠ paste refused: another app wrote the clipboard while Marlet was publishing. Text not "
                   "inserted (" +
                   originSuffix() + "; a dictation stays in history");
        return;
    }
    if (remote_) {
        Log::write("Remote paste: clipboard settling delay is 500 ms");
        settleDelay_ = remoteSettleDelay;
    }
    platform::DispatchQueue::main().asyncAfter(settleDelay_, [self] { self->settle(); });
}

// True means the paste is over, with its completion and trace already dealt with. Both cases
// protect contents that could not be put back afterwards: a copy from another device that was
// found but not preserved, and any snapshot that is incomplete.
bool ClipboardPaste::refuseSnapshot(const PasteboardSnapshot& snapshot) {
    if (snapshot.remoteFound && !snapshot.remotePreserved) {
        complete(false);
        endTrace("aborted-remote-copy-unpreservable");
        Log::write(
            "⚠ paste cancelled: copy from another device in the clipboard not fully read (transfer still "
            "running?) - cannot replace it without loss; the dictation is in history");
        return true;
    }
    if (!snapshot.isComplete) {
        complete(false);
        endTrace("aborted-incomplete-clipboard-snapshot");
        Log::write(
            "⚠ paste refused: the clipboard holds content that cannot be fully read back (a pending "
            "screenshot or a file from another device); replacing it would lose it. Text not inserted (" +
            originSuffix() + "; a dictation stays in history");
        return true;
    }
    return false;
}

TemporaryPasteboardWrite ClipboardPaste::publish() {
    Pasteboard& board = pasteboard();
    // The count returned by the clear marks the pasteboard as ours; later comparisons start from
    // it.
    std::int64_t changeCount = board.clearContents();
    auto item = platform::PasteboardItem::make();
    item->setData(std::string(Pasteboard::transientType), "");
    std::weak_ptr<ClipboardPaste> weak = weak_from_this();
    // The read signal hops to the main queue, where the rest of this object's state is used. The
    // weak pointer keeps the published item from holding the paste alive, so a read that comes
    // after the paste is gone is ignored.
    auto canary = std::make_shared<DictationPasteCanary>(text_, [weak] {
        platform::DispatchQueue::main().async([weak] {
            if (auto self = weak.lock()) {
                self->noteRead();
            }
        });
    });
    bool succeeded = canary->install(*item) && board.writeObjects({item});
    if (!succeeded) {
        // The count moved past our own clear, so somebody else wrote in between. Clearing again
        // would destroy their contents, so their count is returned with a failure: if our clear
        // gave 41 and the board now says 42, the result is 42 and false.
        if (board.changeCount() != changeCount) {
            return {board.changeCount(), false};
        }
        // The board is still ours, so the text is written as a plain string after a second clear,
        // whose new count replaces the first one. No read can be observed on this path, and
        // lazyProvider records that for the restore's log line.
        changeCount = board.clearContents();
        succeeded = board.setString(text_);
        state_.lazyProvider = false;
        observe("clipboard-provider=fallback-eager");
        Log::write("paste: read canary not set - clipboard written eagerly, restore by timer");
    }
    state_.ownChangeCount = changeCount;
    return {changeCount, succeeded};
}

void ClipboardPaste::settle() {
    if (!options_.settleGate) {
        commandV();
        return;
    }
    auto self = shared_from_this();
    options_.settleGate([self](bool proceed) {
        // exchange sets the flag and returns its old value, so a gate that answers twice cannot
        // post Command-V twice or abandon a paste already sent.
        if (std::exchange(self->settled_, true)) {
            return;
        }
        if (proceed) {
            self->commandV();
            return;
        }
        ClipboardManager::shared().endTemporaryLease(self->token_);
        self->endTrace("target-changed-after-settle");
        self->complete(false);
    });
}

// For refusals while the lease may still be held: it gives the pasteboard back first and calls the
// completion last.
void ClipboardPaste::abandon(std::string outcome) {
    ClipboardManager::shared().endTemporaryLease(token_);
    endTrace(std::move(outcome));
    complete(false);
}

void ClipboardPaste::commandV() {
    auto& manager = ClipboardManager::shared();
    // Without the lease there is nothing to give back, so this exit does not go through abandon.
    if (!manager.hasActiveLease(token_)) {
        complete(false);
        endTrace("cancelled-before-cmd-v");
        Log::write("paste: cancelled by the user's ⌘ before Cmd+V was sent");
        return;
    }
    // Asked before the clipboard check below, because a validation that reads the field takes time
    // in which another app can write; the later check covers that time too.
    if (options_.validation && !options_.validation()) {
        abandon("target-changed-before-cmd-v");
        return;
    }
    if (!manager.isLeaseUntouched(token_)) {
        abandon("clipboard-changed-before-cmd-v");
        Log::write(
            "⚠ paste refused: another app wrote the clipboard before Cmd+V (a screenshot?) - sending Cmd+V "
            "would paste that instead. Text not inserted (" +
            originSuffix() + "; a dictation stays in history");
        return;
    }
    if (options_.guardedChord) {
        // A guarded chord may still decline to post, and by then the erase step would already have
        // run, so the two are not combined.
        if (options_.eraseStep) {
            abandon("guarded-chord-cannot-erase");
            return;
        }
        // The guard captures a copy of the token and not this object, so holding the guard does
        // not prolong the paste's life.
        auto token = token_;
        if (!options_.guardedChord([token] { return ClipboardManager::shared().isLeaseUntouched(token); })) {
            abandon("guarded-chord-refused");
            return;
        }
    } else {
        if (options_.eraseStep) {
            options_.eraseStep();
        }
        SyntheticKeys::sendCommandV();
    }
    // Set before the restore is scheduled: restoreTick does nothing without it and measures the
    // window from it.
    state_.sentAt = now();
    complete(true);
    endTrace(remote_ ? "cmd-v-posted-remote" : "cmd-v-posted", true);
    std::string suffix;
    if (remote_) {
        suffix = ", remote";
    } else if (platform::Defaults::standard().boolValue(viaClipboardKey).value_or(false)) {
        suffix = ", clipboard toggle on, but the front app is not remote — local timing";
    }
    Log::write("paste: Cmd+V sent (" + std::to_string(characters_) + " chars, settle " +
               std::to_string(wholeMs(settleDelay_)) + "ms" + suffix + ")");
    // The first tick comes a full restore window after Command-V, because the target app may read
    // the pasteboard late; giving it back too early would paste the old contents.
    restoreTick(PasteboardRestoreSchedule::restoreWindow);
}

// Checks again after each delay instead of trusting the timer. decision.seconds counts from
// Command-V, so the time already elapsed is subtracted: a decision of 3 s at 2.5 s elapsed waits
// another 0.5 s.
void ClipboardPaste::restoreTick(double delay) {
    auto self = shared_from_this();
    platform::DispatchQueue::main().asyncAfter(std::max(delay, 0.0), [self] {
        // The lease may have been ended or taken over while this job was waiting; restoring then
        // would overwrite contents that are no longer this paste's concern.
        if (!ClipboardManager::shared().hasActiveLease(self->token_) || !self->state_.sentAt) {
            return;
        }
        const double elapsed = now() - *self->state_.sentAt;
        const bool foreign = PasteboardRestoreSchedule::isForeignWrite(self->state_.ownChangeCount,
                                                                       self->pasteboard().changeCount());
        auto decision = PasteboardRestoreSchedule::decide(foreign, elapsed);
        if (decision.kind == PasteboardRestoreSchedule::Decision::Kind::wait) {
            self->restoreTick(std::max(decision.seconds - elapsed, shortestRestoreWait));
            return;
        }
        self->restoreNow(elapsed);
    });
}

// Only a giving back that wrote the person's items is reported as a restore.
void ClipboardPaste::restoreNow(double elapsed) {
    auto restored = ClipboardManager::shared().endTemporaryLease(token_);
    // restoreGuard has already logged and traced this case, so a second report is left out.
    if (state_.leftForeignWrite) {
        return;
    }
    const std::string ms = std::to_string(wholeMs(elapsed));
    if (restored != PasteboardRestore::written) {
        // An empty result means there was no lease result to report and is worded as nothing
        // written.
        const std::string why = notRestoredReason(restored.value_or(PasteboardRestore::nothingWritten));
        observe("clipboard-restore=not-restored after=" + ms + "ms");
        Log::write("⚠ paste: the clipboard was not restored " + ms + " ms after ⌘V - " + why + " (" +
                   state_.app + ")");
        return;
    }
    // Tells three cases apart: the canary was set but nobody read, there was no canary to see a
    // read, or the delay from Command-V to the first read. The delay is negative when something
    // read the pasteboard before the key press.
    std::string read = "none";
    if (!state_.lazyProvider) {
        read = "no-canary";
    } else if (state_.readDate) {
        read = std::to_string(wholeMs(*state_.readDate - *state_.sentAt)) + "ms";
    }
    observe("clipboard-restore=fixed restore=" + ms + "ms read=" + read);
    Log::write("paste: clipboard restored " + ms + " ms after ⌘V (fixed window, first read " + read + ")");
}

// Only the first read is recorded. It falls into one of three cases: lease active but Command-V
// not sent, so some other reader used up the signal; lease active and sent, the normal paste;
// lease gone, so the read came too late to get the text.
void ClipboardPaste::noteRead() {
    if (state_.readDate) {
        return;
    }
    state_.readDate = now();
    if (ClipboardManager::shared().hasActiveLease(token_)) {
        if (!state_.sentAt) {
            Log::write("paste: clipboard read by a third party before ⌘V - read signal lost");
            observe("clipboard-read=before-cmd-v");
            return;
        }
        const std::string ms = std::to_string(wholeMs(*state_.readDate - *state_.sentAt));
        Log::write("paste: clipboard read " + ms + " ms after ⌘V");
        observe("clipboard-read=after-cmd-v delay=" + ms + "ms");
        return;
    }
    const std::string ms = state_.sentAt ? std::to_string(wholeMs(*state_.readDate - *state_.sentAt)) : "-1";
    Log::write("⚠ paste: clipboard read " + ms +
               " ms after ⌘V, AFTER the restore - the old content was pasted "
               "(physical ⌘ or the 3 s window, " +
               state_.app + ")");
    observe("clipboard-read=after-restore delay=" + ms + "ms");
}

// Answers whether the restore must be skipped. An unchanged count returns false and lets the old
// items go back; a foreign write returns true and sets leftForeignWrite, which restoreNow looks
// at. The delay is logged as -1 when Command-V was never sent.
bool ClipboardPaste::restoreGuard() {
    if (!PasteboardRestoreSchedule::isForeignWrite(state_.ownChangeCount, pasteboard().changeCount())) {
        return false;
    }
    state_.leftForeignWrite = true;
    const std::string ms = state_.sentAt ? std::to_string(wholeMs(now() - *state_.sentAt)) : "-1";
    observe("clipboard-restore=skipped-foreign-write after=" + ms + "ms");
    Log::write("paste: the clipboard was rewritten by someone else within " + ms +
               " ms after ⌘V - the old clipboard is not put back over it (" + state_.app + ")");
    return true;
}

// The flag is set before the call, so a completion that leads back here cannot run twice.
void ClipboardPaste::complete(bool delivered) {
    if (std::exchange(completed_, true)) {
        return;
    }
    if (options_.completion) {
        options_.completion(delivered);
    }
}

void ClipboardPaste::endTrace(std::string outcome, bool compareTarget) {
    TextWriteTrace::end(
        state_.trace, [outcome] { return outcome; }, compareTarget);
}

void ClipboardPaste::observe(std::string observation) {
    TextWriteTrace::observe(state_.trace, [observation] { return observation; });
}

// Closes a parenthesis that the caller's message opens: "(" followed by this gives "(12 chars),
// origin=" and the origin's raw value.
std::string ClipboardPaste::originSuffix() const {
    return std::to_string(characters_) + " chars), origin=" + std::string(origin_.rawValue());
}

} // namespace

// Nobody keeps the pointer: the lease's guard and the queued jobs hold the paste until it ends.
void pasteThroughClipboard(std::string text, TextWriteOrigin origin, ClipboardPasteOptions options) {
    std::make_shared<ClipboardPaste>(std::move(text), origin, std::move(options))->start();
}

// Only the check, the erase step and the completion are passed on. With no settle gate or guarded
// chord, these pastes go straight from the settle delay to commandV, which runs the erase step and
// then posts a plain Command-V.
void serveLayoutSwitcher(LayoutSwitcher& switcher) {
    switcher.writes().setClipboardPaste(
        [](std::string text, TextWriteOrigin origin, LayoutFieldWrites::ClipboardPasteSteps steps) {
            ClipboardPasteOptions options;
            options.validation = std::move(steps.check);
            options.eraseStep = std::move(steps.eraseStep);
            options.completion = std::move(steps.completion);
            pasteThroughClipboard(std::move(text), origin, std::move(options));
        });
}

} // namespace marlet::Paste
