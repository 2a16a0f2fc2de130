// The lending half of the clipboard manager: one temporary lease of the pasteboard at a time, what
// it keeps to give the person's items back, and the change counts the history adopts so it never
// records the app's own writes nor the restores.
#include "clipboard/ClipboardManager.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Clock.hpp"

namespace marlet {

struct ClipboardManager::PreservedPasteboardState {
    Token token;
    platform::Pasteboard* pasteboard = nullptr;
    Items items;
    std::optional<std::int64_t> expectedChangeCount;
    bool wrote = false;
    RestoreGuard restoreGuard;
    std::optional<PasteboardRestore> outcome;
};

ClipboardManager::Token ClipboardManager::beginTemporaryLease(platform::Pasteboard& pasteboard,
                                                              std::optional<Items> items,
                                                              std::optional<std::int64_t> expectedChangeCount,
                                                              RestoreGuard restoreGuard) {
    preserved_.reset();
    lease_.endActive();
    auto state = std::make_shared<PreservedPasteboardState>();
    state->pasteboard = &pasteboard;
    state->restoreGuard = std::move(restoreGuard);
    if (items) {
        state->items = std::move(*items);
    } else {
        const std::int64_t changeCount = pasteboard.changeCount();
        PasteboardSnapshot own = Paste::snapshotPasteboard(pasteboard);
        state->items = std::move(own.items);
        expectedChangeCount = own.isComplete ? std::optional(changeCount) : std::nullopt;
    }
    if (expectedChangeCount && *expectedChangeCount == pasteboard.changeCount()) {
        state->expectedChangeCount = expectedChangeCount;
    }
    state->token = lease_.acquire([this, state] { state->outcome = restore(*state); });
    preserved_ = state;
    return state->token;
}

ClipboardManager::Token ClipboardManager::beginLease(std::function<void()> restore) {
    return lease_.acquire(std::move(restore));
}

PasteboardRestore ClipboardManager::restore(PreservedPasteboardState& state) {
    if (state.restoreGuard && state.restoreGuard()) {
        return PasteboardRestore::skippedByGuard;
    }
    if (!state.wrote || !state.expectedChangeCount) {
        return PasteboardRestore::nothingWritten;
    }
    if (state.pasteboard->changeCount() != *state.expectedChangeCount) {
        return PasteboardRestore::changedSince;
    }
    const PasteboardRestore restored =
        Paste::restorePasteboard(*state.pasteboard, state.items, state.expectedChangeCount, false);
    adoptChangeCount();
    return restored;
}

bool ClipboardManager::writeUnderLease(const Token& token,
                                       const std::function<TemporaryPasteboardWrite()>& write) {
    if (!isLeaseUntouched(token)) {
        return false;
    }
    PreservedPasteboardState& state = *preserved_;
    const TemporaryPasteboardWrite result = write();
    state.wrote = true;
    state.expectedChangeCount =
        result.changeCount < 0 ? std::nullopt : std::optional<std::int64_t>(result.changeCount);
    if (!state.expectedChangeCount || *state.expectedChangeCount != state.pasteboard->changeCount()) {
        return false;
    }
    if (state.pasteboard == &platform::Desktop::current().pasteboard()) {
        lastChangeCount_ = result.changeCount;
    }
    return result.succeeded;
}

bool ClipboardManager::isLeaseUntouched(const Token& token) const {
    return hasActiveLease(token) && preserved_ && preserved_->token == token &&
           preserved_->expectedChangeCount &&
           preserved_->pasteboard->changeCount() == *preserved_->expectedChangeCount;
}

bool ClipboardManager::hasActiveLease(const Token& token) const {
    return lease_.isActive(token);
}

std::optional<PasteboardRestore> ClipboardManager::endTemporaryLease(const Token& token) {
    std::shared_ptr<PreservedPasteboardState> state = preserved_;
    if (state && state->token == token) {
        preserved_.reset();
    }
    if (!lease_.end(token) || !state || state->token != token) {
        return std::nullopt;
    }
    return state->outcome;
}

bool ClipboardManager::abandonLease() {
    preserved_.reset();
    return lease_.endActive();
}

void ClipboardManager::performWithoutRecording(const std::function<void()>& write) {
    write();
    adoptChangeCount();
}

bool ClipboardManager::isRemoteCopyInProgress(const platform::Pasteboard& pasteboard) {
    if (!Paste::pasteboardHasRemoteCopy(pasteboard)) {
        remoteCopySeen_.reset();
        return false;
    }
    noteRemoteCopy(pasteboard.changeCount());
    return platform::Clock::active().uptime() - remoteCopySeen_->second < remoteCopyWindow;
}

// The first sighting counts, by the poll or by a delivery, until the change count moves on.
void ClipboardManager::noteRemoteCopy(std::int64_t changeCount) {
    if (!remoteCopySeen_ || remoteCopySeen_->first != changeCount) {
        remoteCopySeen_ = {changeCount, platform::Clock::active().uptime()};
    }
}

} // namespace marlet
