/*
 * Runs each paste as a chain of main-queue steps that share one Run: check and snapshot, wait for
 * the target, write the plain string under a lease, wait, send Command-V, wait, end the lease.
 * Other applications can act during the waits, so the steps before the key is sent check the
 * target or the change count again, and a failed check ends the chain in refuse. The chain never
 * restores directly: the items come back in the lease's callback, so whatever ends the lease also
 * starts the restore.
 */
#include "clipboard/PlainTextPasteController.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "clipboard/PasteboardSnapshot.hpp"
#include "clipboard/PlainTextPasteFeedback.hpp"
#include "clipboard/PlainTextPastePolicy.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <unistd.h>

namespace marlet {

namespace {

using TypeLists = std::vector<std::vector<std::string>>;

// Keeps the order of the items and of each item's types, because sameItemTypes compares the lists
// exactly as they stand.
TypeLists itemTypes(const std::vector<std::shared_ptr<platform::PasteboardItem>>& items) {
    TypeLists lists;
    for (const auto& item : items) {
        lists.push_back(item->types());
    }
    return lists;
}

// A pid without an entry and an entry marked terminated both count as not running.
bool isRunning(int pid) {
    auto now = platform::Desktop::current().workspace().runningApplication(pid);
    return now && !now->isTerminated;
}

} // namespace

// What one paste carries from step to step.
struct PlainTextPasteController::Run {
    int target = 0; // the target's process, looked up again at each step
    // The steps before the plain write compare the pasteboard with this count, so a copy made in
    // between stops the paste.
    std::int64_t startCount = 0;
    std::string plainText;
    std::vector<std::shared_ptr<platform::PasteboardItem>> snapshotItems;
    // Empty until the plain write is tried; a lease that ends earlier therefore restores nothing.
    std::optional<std::int64_t> writtenCount;
    ClipboardManager::Token token;
};

PlainTextPasteController& PlainTextPasteController::shared() {
    return platform::Platform::current().shared<PlainTextPasteController>();
}

PlainTextPasteController::PlainTextPasteController()
    : PlainTextPasteController(Effects::live(), ClipboardManager::shared(),
                               PlainTextPasteFeedback::shared()) {}

PlainTextPasteController::PlainTextPasteController(Effects effects, ClipboardManager& manager,
                                                   PlainTextPasteFeedback& feedback)
    : effects_(std::move(effects)), manager_(manager), feedback_(feedback),
      pasteboard_(platform::Desktop::current().pasteboard()) {}

void PlainTextPasteController::pastePlainText(const std::optional<platform::RunningApplication>& target) {
    if (!target || target->pid == ::getpid() || !isRunning(target->pid)) {
        refuse("no-frontmost-target");
        return;
    }
    // A delivery still borrowing the clipboard gives it back before it is read.
    manager_.abandonLease();
    auto run = std::make_shared<Run>();
    run->target = target->pid;
    // Taken after the old lease is given back, since that restore may move the count, and before
    // the first read, so that a write during the reads below shows in the check after the
    // snapshot.
    run->startCount = pasteboard_.changeCount();
    const auto types = pasteboard_.types();
    if (ClipboardManager::containsIgnoredType(types)) {
        refuse("protected-clipboard");
        return;
    }
    const auto plain =
        Paste::typesContain(platform::Pasteboard::stringType, types) ? pasteboard_.string() : std::nullopt;
    if (!PlainTextPastePolicy::canPastePlain(types, plain)) {
        refuse("no-plain-text");
        return;
    }
    run->plainText = *plain;
    // The types are listed from the live items and again from the copy. A copy that lost an item
    // or a type makes the lists differ, and the paste stops before the clipboard is touched.
    const TypeLists before = itemTypes(pasteboard_.items());
    PasteboardSnapshot snapshot = Paste::snapshotPasteboard(pasteboard_);
    if (!PlainTextPastePolicy::sameItemTypes(before, itemTypes(snapshot.items)) ||
        pasteboard_.changeCount() != run->startCount) {
        refuse("clipboard-changed-before-snapshot");
        return;
    }
    run->snapshotItems = std::move(snapshot.items);
    auto& workspace = platform::Desktop::current().workspace();
    if (workspace.frontmostPid() != run->target) {
        workspace.activate(run->target);
    }
    // Each step holds the controller weakly and the Run strongly. The controller must be owned by
    // a shared_ptr: otherwise weak_from_this is empty and no later step would run.
    platform::DispatchQueue::main().asyncAfter(targetDelay, [weak = weak_from_this(), run] {
        if (auto self = weak.lock()) {
            self->continueWhenFrontmost(run);
        }
    });
}

void PlainTextPasteController::continueWhenFrontmost(const std::shared_ptr<Run>& run) {
    // Asking for activation does not mean that the target came in front, and the person may have
    // switched away during the wait.
    if (!isRunning(run->target) || platform::Desktop::current().workspace().frontmostPid() != run->target) {
        refuse("target-changed-before-paste");
        return;
    }
    if (pasteboard_.changeCount() != run->startCount) {
        refuse("clipboard-changed-before-paste");
        return;
    }
    writePlainText(run);
}

void PlainTextPasteController::writePlainText(const std::shared_ptr<Run>& run) {
    // The lease begins before the first change to the pasteboard, so the items can come back
    // however the steps after it end.
    run->token = manager_.beginLease([weak = weak_from_this(), run] {
        if (auto self = weak.lock()) {
            self->restoreOriginal(*run);
        }
    });
    bool done = false;
    manager_.performWithoutRecording([&] {
        // clearContents returns the new change count, and the write counts as done only if that
        // number still stands: 42 after clearing must be 42 after writing, while 43 means that
        // another writer came in.
        const std::int64_t cleared = pasteboard_.clearContents();
        auto item = platform::PasteboardItem::make();
        item->setString(std::string(platform::Pasteboard::stringType), run->plainText);
        item->setData(std::string(platform::Pasteboard::transientType), "");
        done = pasteboard_.writeObjects({item}) && pasteboard_.changeCount() == cleared;
        // Kept even when the write failed: the pasteboard has been cleared by then, and the
        // restore needs a matching count to put the items back.
        run->writtenCount = cleared;
    });
    if (!done) {
        manager_.endTemporaryLease(run->token);
        refuse("temporary-plain-write-failed");
        return;
    }
    platform::DispatchQueue::main().asyncAfter(commandVDelay, [weak = weak_from_this(), run] {
        if (auto self = weak.lock()) {
            self->postCommandV(run);
        }
    });
}

void PlainTextPasteController::postCommandV(const std::shared_ptr<Run>& run) {
    // The person's own Command key may have ended the lease, and the restore has run.
    if (!manager_.hasActiveLease(run->token)) {
        return;
    }
    // Sending the key now would paste somebody else's content. Ending the lease leaves that
    // content in place, because restoreOriginal finds the same mismatch.
    if (pasteboard_.changeCount() != run->writtenCount) {
        manager_.endTemporaryLease(run->token);
        refuse("clipboard-changed-before-command-v");
        return;
    }
    effects_.sendCommandV();
    Log::write("plain paste: Cmd+V posted; original clipboard snapshot retained");
    feedback_.showSuccess();
    // The target reads the pasteboard in its own time after the key, so the plain text has to stay
    // for a while. If the lease has ended by then, the stale token ends nothing.
    platform::DispatchQueue::main().asyncAfter(restoreDelay, [weak = weak_from_this(), token = run->token] {
        if (auto self = weak.lock()) {
            self->manager_.endTemporaryLease(token);
        }
    });
}

void PlainTextPasteController::restoreOriginal(const Run& run) {
    if (!PlainTextPastePolicy::shouldRestore(pasteboard_.changeCount(), run.writtenCount)) {
        Log::write("plain paste: clipboard restore skipped because another writer changed it");
        return;
    }
    // Passing the written count with force off makes restorePasteboard check the count once more
    // right before it writes.
    manager_.performWithoutRecording(
        [&] { Paste::restorePasteboard(pasteboard_, run.snapshotItems, run.writtenCount, false); });
}

// The two reasons that show a badge are matched by their text, so renaming one at its call means
// renaming it here. The other reasons, "no-plain-text" for one, reach only the log.
void PlainTextPasteController::refuse(std::string_view reason) {
    Log::write("plain paste: refused (" + std::string(reason) + ")");
    if (reason == "clipboard-changed-before-paste" || reason == "clipboard-changed-before-command-v") {
        feedback_.showChanged();
    }
}

} // namespace marlet
